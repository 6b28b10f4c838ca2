# Installs a build, stripped, and records what the install put in place, for uninstall.cmake:
#   cmake -DBUILD_DIR=build/release -DPREFIX=/usr/local [-DDESTDIR=...] -DLIST=FILE
#         -P install.cmake
# First the build is installed into a scratch directory, which tells which directories the
# install needs; those missing under DESTDIR + PREFIX are the ones it creates. Then the real
# install, and LIST gains one line per directory created (ending in "/") and per file
# installed, DESTDIR included and made absolute.
cmake_minimum_required(VERSION 3.20)

foreach(_var IN ITEMS BUILD_DIR PREFIX LIST)
  if(NOT DEFINED ${_var})
    message(FATAL_ERROR "install.cmake: ${_var} is not set")
  endif()
endforeach()
set(_root "")
if(NOT "${DESTDIR}" STREQUAL "")
  get_filename_component(_root "${DESTDIR}" ABSOLUTE)
endif()

# install(DESTDIR): cmake --install with that DESTDIR, stripped; the paths it installed, from
# its install_manifest.txt (without the DESTDIR), in _installed.
function(_sx_install destdir)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "DESTDIR=${destdir}"
                          ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}" --strip
                  RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "cmake --install ${BUILD_DIR} failed: ${_rc}")
  endif()
  file(STRINGS "${BUILD_DIR}/install_manifest.txt" _files)
  set(_installed ${_files} PARENT_SCOPE)
endfunction()

# The scratch install, outside the build (which may belong to another user than the one who
# installs).
execute_process(COMMAND mktemp -d OUTPUT_VARIABLE _scratch OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "mktemp -d failed")
endif()
_sx_install("${_scratch}")
file(REMOVE_RECURSE "${_scratch}")

set(_created)
foreach(_file IN LISTS _installed)
  get_filename_component(_dir "${_file}" DIRECTORY)
  while(NOT IS_DIRECTORY "${_root}${_dir}" AND NOT _dir STREQUAL "/")
    list(APPEND _created "${_root}${_dir}/")
    get_filename_component(_dir "${_dir}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES _created)

_sx_install("${_root}")
set(_lines "")
foreach(_path IN LISTS _created _installed)
  if(_path MATCHES "/$")
    string(APPEND _lines "${_path}\n")
  else()
    string(APPEND _lines "${_root}${_path}\n")
  endif()
endforeach()
file(APPEND "${LIST}" "${_lines}")

# The files an install put in place, and their removal.
#
# Recording, after `cmake --install` (whose install_manifest.txt lists the paths without the
# DESTDIR of that install):
#   cmake -DRECORD=build/dev/install_manifest.txt -DDESTDIR=... -DLIST=FILE -P uninstall.cmake
# appends each path as installed, DESTDIR included and made absolute, to LIST.
# Removing:
#   cmake -DLIST=FILE -P uninstall.cmake
# removes every file in LIST, then the package's own doc directory when that leaves it empty
# (bin, man1, applications and the rest are shared with everything else installed there),
# and LIST itself.
cmake_minimum_required(VERSION 3.20)

if(DEFINED RECORD)
  file(STRINGS "${RECORD}" _files)
  set(_root "")
  if(NOT "${DESTDIR}" STREQUAL "")
    get_filename_component(_root "${DESTDIR}" ABSOLUTE)
  endif()
  set(_lines "")
  foreach(_file IN LISTS _files)
    string(APPEND _lines "${_root}${_file}\n")
  endforeach()
  file(APPEND "${LIST}" "${_lines}")
  return()
endif()

if(NOT DEFINED LIST OR NOT EXISTS "${LIST}")
  message(STATUS "Nothing to uninstall: no list of installed files (${LIST})")
  return()
endif()
file(STRINGS "${LIST}" _files)
set(_dirs)
foreach(_file IN LISTS _files)
  if(EXISTS "${_file}" OR IS_SYMLINK "${_file}")
    message(STATUS "Removing ${_file}")
    file(REMOVE "${_file}")
  endif()
  get_filename_component(_dir "${_file}" DIRECTORY)
  list(APPEND _dirs "${_dir}")
endforeach()
list(REMOVE_DUPLICATES _dirs)
foreach(_dir IN LISTS _dirs)
  if(_dir MATCHES "/doc/sicxe-tools$" AND IS_DIRECTORY "${_dir}")
    file(GLOB _left "${_dir}/*")
    if(NOT _left)
      file(REMOVE_RECURSE "${_dir}")
    endif()
  endif()
endforeach()
file(REMOVE "${LIST}")

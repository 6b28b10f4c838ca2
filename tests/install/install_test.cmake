# Installs the build into a scratch DESTDIR with the prefix /usr, checks what landed there
# against the install's own list (install_manifest.txt, as `make install` records it) and what a user needs (the programs,
# both manual pages in both languages, rendering without a warning, the desktop entries and
# the icon they name),
# then uninstalls from that list and checks that no file is left.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DUNINSTALL_SCRIPT=... -P install_test.cmake
cmake_minimum_required(VERSION 3.20)
set(_root "${WORK_DIR}/root")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${_root}")

execute_process(COMMAND ${CMAKE_COMMAND} -E env "DESTDIR=${_root}"
                        ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix /usr
                RESULT_VARIABLE _rc OUTPUT_QUIET)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "install failed: ${_rc}")
endif()
# Recorded at once, as `make install` does: a later install of the same build writes the
# same install_manifest.txt.
execute_process(COMMAND ${CMAKE_COMMAND} -DRECORD=${BUILD_DIR}/install_manifest.txt
                        -DDESTDIR=${_root} -DLIST=${WORK_DIR}/installed-files.txt
                        -P "${UNINSTALL_SCRIPT}"
                RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "recording the installed files failed: ${_rc}")
endif()
file(STRINGS "${WORK_DIR}/installed-files.txt" _listed)

set(_wanted
    usr/bin/sxasm
    usr/bin/sxcalc
    usr/share/man/man1/sxasm.1.gz
    usr/share/man/man1/sxcalc.1.gz
    usr/share/man/es/man1/sxasm.1.gz
    usr/share/man/es/man1/sxcalc.1.gz
    usr/share/applications/sxasm.desktop
    usr/share/applications/sxcalc.desktop
    usr/share/doc/sicxe-tools/copyright
    usr/share/doc/sicxe-tools/changelog.gz
    usr/share/icons/hicolor/scalable/apps/sicxe-tools.svg)
foreach(_size IN ITEMS 16 32 48 64 128 192 256 512)
  list(APPEND _wanted usr/share/icons/hicolor/${_size}x${_size}/apps/sicxe-tools.png)
endforeach()
foreach(_file IN LISTS _wanted)
  if(NOT "${_root}/${_file}" IN_LIST _listed)
    message(FATAL_ERROR "not installed: ${_file}")
  endif()
endforeach()

# The list and the tree agree, file for file.
file(GLOB_RECURSE _found LIST_DIRECTORIES false "${_root}/*")
list(SORT _found)
set(_sorted ${_listed})
list(SORT _sorted)
if(NOT _found STREQUAL _sorted)
  message(FATAL_ERROR "installed files and install_manifest.txt differ:\n"
                      "found: ${_found}\nlisted: ${_sorted}")
endif()

foreach(_program IN ITEMS sxasm sxcalc)
  execute_process(COMMAND test -x "${_root}/usr/bin/${_program}" RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${_program} is not executable")
  endif()
endforeach()

# Each manual page renders, and man reports no warning on it.
find_program(_man man)
if(_man)
  # English in man1, Spanish in es/man1: each page's first heading says which.
  foreach(_page IN ITEMS man1/sxasm:NAME man1/sxcalc:NAME es/man1/sxasm:NOMBRE
                         es/man1/sxcalc:NOMBRE)
    string(REPLACE ":" ";" _page "${_page}")
    list(GET _page 1 _heading)
    list(GET _page 0 _page)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=80
                            ${_man} --warnings -E UTF-8 -l "${_root}/usr/share/man/${_page}.1.gz"
                    RESULT_VARIABLE _rc OUTPUT_VARIABLE _text ERROR_VARIABLE _warnings)
    if(NOT _rc EQUAL 0 OR NOT _warnings STREQUAL "")
      message(FATAL_ERROR "man on ${_page}: status ${_rc}\n${_warnings}")
    endif()
    if(NOT _text MATCHES "Tiempo Transcurrido")
      message(FATAL_ERROR "${_page} does not render its text")
    endif()
    if(NOT _text MATCHES "^[^\n]*\n+${_heading}\n")
      message(FATAL_ERROR "${_page} is not in its language: ${_heading} expected first")
    endif()
    # The quoted screen texts are never hyphenated (the pager must find them whole).
    string(FIND "${_text}" "‐\n" _break)
    if(NOT _break EQUAL -1)
      message(FATAL_ERROR "${_page} hyphenates a word at a line end")
    endif()
  endforeach()
else()
  message(STATUS "man not found: the pages' rendering is not checked")
endif()

# Each desktop entry names an icon that was installed.
foreach(_program IN ITEMS sxasm sxcalc)
  file(STRINGS "${_root}/usr/share/applications/${_program}.desktop" _icon REGEX "^Icon=")
  string(REPLACE "Icon=" "" _icon "${_icon}")
  if(NOT EXISTS "${_root}/usr/share/icons/hicolor/48x48/apps/${_icon}.png")
    message(FATAL_ERROR "${_program}.desktop names the icon '${_icon}', which is not installed")
  endif()
endforeach()

find_program(_validate desktop-file-validate)
if(_validate)
  execute_process(COMMAND ${_validate} "${_root}/usr/share/applications/sxasm.desktop"
                          "${_root}/usr/share/applications/sxcalc.desktop"
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  if(NOT _rc EQUAL 0 OR NOT _out STREQUAL "")
    message(FATAL_ERROR "desktop entries: ${_out}")
  endif()
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -DLIST=${WORK_DIR}/installed-files.txt
                        -P "${UNINSTALL_SCRIPT}"
                RESULT_VARIABLE _rc OUTPUT_QUIET)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "uninstall failed: ${_rc}")
endif()
file(GLOB_RECURSE _left LIST_DIRECTORIES false "${_root}/*")
if(_left)
  message(FATAL_ERROR "left after uninstall: ${_left}")
endif()
if(EXISTS "${_root}/usr/share/doc/sicxe-tools")
  message(FATAL_ERROR "the package's doc directory is left after uninstall")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")

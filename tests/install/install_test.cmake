# Installs the build as `make install` does (cmake/install.cmake) into a scratch DESTDIR with
# the prefix /usr, one directory of which is there before, and checks what landed there
# against installed-files.txt, the install's own record and what a user needs (the programs,
# both manual pages in both languages, rendering without a warning, the desktop entries and
# the icon they name); then uninstalls from that record and checks that nothing is left but
# the directory that was there before.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DSOURCE_DIR=... -DPROGRAMS=sxasm;sxcalc;...
#         -P install_test.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT PROGRAMS)
  message(FATAL_ERROR "no PROGRAMS given")
endif()
set(_root "${WORK_DIR}/root")
set(_list "${WORK_DIR}/installed-files.txt")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${_root}/usr/share/man")

execute_process(COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${BUILD_DIR} -DPREFIX=/usr
                        -DDESTDIR=${_root} -DLIST=${_list}
                        -P "${SOURCE_DIR}/cmake/install.cmake"
                RESULT_VARIABLE _rc OUTPUT_QUIET)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "install failed: ${_rc}")
endif()
file(STRINGS "${_list}" _recorded)

# The files: those of installed-files.txt, each in the record, and nothing else in the tree.
file(STRINGS "${SOURCE_DIR}/tests/install/installed-files.txt" _wanted REGEX "^[^#]")
set(_expected)
foreach(_file IN LISTS _wanted)
  list(APPEND _expected "${_root}/usr/${_file}")
endforeach()
list(SORT _expected)
set(_files ${_recorded})
list(FILTER _files EXCLUDE REGEX "/$")
list(SORT _files)
file(GLOB_RECURSE _found LIST_DIRECTORIES false "${_root}/*")
list(SORT _found)
if(NOT _files STREQUAL _expected OR NOT _found STREQUAL _expected)
  message(FATAL_ERROR "installed files differ from installed-files.txt:\n"
                      "expected: ${_expected}\nrecorded: ${_files}\nfound: ${_found}")
endif()

# The directories: the record holds those the install created, and only those.
set(_dirs ${_recorded})
list(FILTER _dirs INCLUDE REGEX "/$")
foreach(_dir IN ITEMS usr/bin/ usr/share/man/man1/ usr/share/man/es/ usr/share/man/es/man1/
                      usr/share/icons/hicolor/16x16/apps/ usr/share/doc/sicxe-tools/)
  if(NOT "${_root}/${_dir}" IN_LIST _dirs)
    message(FATAL_ERROR "the created directory ${_dir} is not recorded: ${_dirs}")
  endif()
endforeach()
foreach(_dir IN ITEMS usr/ usr/share/ usr/share/man/)
  if("${_root}/${_dir}" IN_LIST _dirs)
    message(FATAL_ERROR "${_dir} was there before the install, but is recorded as created")
  endif()
endforeach()

foreach(_program IN LISTS PROGRAMS)
  execute_process(COMMAND test -x "${_root}/usr/bin/${_program}" RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${_program} is not executable")
  endif()
endforeach()

# Each manual page renders, and man reports no warning on it.
find_program(_man man)
if(_man)
  # English in man1, Spanish in es/man1: each page's first heading says which.
  set(_pages)
  foreach(_program IN LISTS PROGRAMS)
    list(APPEND _pages man1/${_program}:NAME es/man1/${_program}:NOMBRE)
  endforeach()
  foreach(_page IN LISTS _pages)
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
foreach(_program IN LISTS PROGRAMS)
  file(STRINGS "${_root}/usr/share/applications/${_program}.desktop" _icon REGEX "^Icon=")
  string(REPLACE "Icon=" "" _icon "${_icon}")
  if(NOT EXISTS "${_root}/usr/share/icons/hicolor/48x48/apps/${_icon}.png")
    message(FATAL_ERROR "${_program}.desktop names the icon '${_icon}', which is not installed")
  endif()
endforeach()

find_program(_validate desktop-file-validate)
if(_validate)
  list(TRANSFORM PROGRAMS PREPEND "${_root}/usr/share/applications/" OUTPUT_VARIABLE _entries)
  list(TRANSFORM _entries APPEND .desktop)
  execute_process(COMMAND ${_validate} ${_entries}
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  if(NOT _rc EQUAL 0 OR NOT _out STREQUAL "")
    message(FATAL_ERROR "desktop entries: ${_out}")
  endif()
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -DLIST=${_list}
                        -P "${SOURCE_DIR}/cmake/uninstall.cmake"
                RESULT_VARIABLE _rc OUTPUT_QUIET)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "uninstall failed: ${_rc}")
endif()
file(GLOB_RECURSE _left LIST_DIRECTORIES true "${_root}/*")
list(SORT _left)
if(NOT _left STREQUAL "${_root}/usr;${_root}/usr/share;${_root}/usr/share/man")
  message(FATAL_ERROR "after uninstall, usr/share/man alone should be left: ${_left}")
endif()
if(EXISTS "${_list}")
  message(FATAL_ERROR "the record is left after uninstall")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")

# Removes what install.cmake recorded:
#   cmake -DLIST=FILE -P uninstall.cmake
# removes every file in LIST, then every directory in LIST (the lines ending in "/", the ones
# the install created) that this leaves empty, the deepest first, and LIST itself.
# Directories that were there before the install (bin, man1 and the rest, shared with
# everything else installed there) are not in LIST and stay.
cmake_minimum_required(VERSION 3.20)

if(NOT DEFINED LIST OR NOT EXISTS "${LIST}")
  message(STATUS "Nothing to uninstall: no list of installed files (${LIST})")
  return()
endif()
file(STRINGS "${LIST}" _lines)
set(_dirs)
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^(.+)/$")
    list(APPEND _dirs "${CMAKE_MATCH_1}")
  elseif(EXISTS "${_line}" OR IS_SYMLINK "${_line}")
    message(STATUS "Removing ${_line}")
    file(REMOVE "${_line}")
  endif()
endforeach()
# A directory sorts after its parent, so the reverse order takes the deepest first.
list(REMOVE_DUPLICATES _dirs)
list(SORT _dirs)
list(REVERSE _dirs)
foreach(_dir IN LISTS _dirs)
  if(IS_DIRECTORY "${_dir}" AND NOT IS_SYMLINK "${_dir}")
    file(GLOB _left LIST_DIRECTORIES true "${_dir}/*" "${_dir}/.*")
    if(NOT _left)
      message(STATUS "Removing the empty directory ${_dir}")
      file(REMOVE_RECURSE "${_dir}") # empty, as just seen
    endif()
  endif()
endforeach()
file(REMOVE "${LIST}")

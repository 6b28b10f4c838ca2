# What `make install` puts beside the two programs, and the Debian package (`make package`).
#
# Manual pages as Debian places them: English in man1, the Spanish translation in es/man1, so
# that man follows the reader's locale. They are compressed as Debian ships them (gzip -9n:
# no name, no time stamp, so the package is reproducible).

set(SX_PACKAGE_NAME sicxe-tools)
set(SX_PROGRAMS sxasm sxcalc)

set(_sx_man_pages)
foreach(_program IN LISTS SX_PROGRAMS)
  foreach(_lang IN ITEMS "" "es")
    if(_lang STREQUAL "")
      set(_sub "")
    else()
      set(_sub "${_lang}/")
    endif()
    set(_src ${PROJECT_SOURCE_DIR}/man/${_sub}${_program}.1)
    set(_gz ${PROJECT_BINARY_DIR}/man/${_sub}${_program}.1.gz)
    add_custom_command(
      OUTPUT ${_gz}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man/${_sub}
      COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${_src} ${_gz}
      DEPENDS ${_src}
      VERBATIM)
    list(APPEND _sx_man_pages ${_gz})
    install(FILES ${_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/${_sub}man1)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/${_program}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endforeach()
add_custom_target(sx_man_pages ALL DEPENDS ${_sx_man_pages})

# The icon, drawn by tools/make-icons from packaging/icon.txt with the screen's font and
# palette: PNGs of every size in hicolor, and the SVG as its scalable one.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(SX_ICON_SIZES 16 32 48 64 128 192 256 512)
set(_sx_icon_dir ${PROJECT_BINARY_DIR}/icons)
set(_sx_icons ${_sx_icon_dir}/${SX_PACKAGE_NAME}.svg)
foreach(_size IN LISTS SX_ICON_SIZES)
  list(APPEND _sx_icons ${_sx_icon_dir}/${SX_PACKAGE_NAME}-${_size}.png)
  install(FILES ${_sx_icon_dir}/${SX_PACKAGE_NAME}-${_size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps
          RENAME ${SX_PACKAGE_NAME}.png)
endforeach()
install(FILES ${_sx_icon_dir}/${SX_PACKAGE_NAME}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
add_custom_command(
  OUTPUT ${_sx_icons}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/make-icons ${_sx_icon_dir}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/make-icons ${PROJECT_SOURCE_DIR}/packaging/icon.txt
          ${PROJECT_SOURCE_DIR}/web/font/cp437-8x16.bin
          ${PROJECT_SOURCE_DIR}/src/platform/palette.hpp
  VERBATIM)
add_custom_target(sx_icons ALL DEPENDS ${_sx_icons})

# A stripped install (the package's) also drops the compiler's .comment notes, as Debian's
# own stripping does.
if(CMAKE_OBJCOPY)
  foreach(_program IN LISTS SX_PROGRAMS)
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${_program}\")
endif()")
  endforeach()
endif()

# The copyright file and the changelog, where Debian keeps them.
set(_sx_changelog_gz ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
  OUTPUT ${_sx_changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
  COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${PROJECT_SOURCE_DIR}/packaging/changelog
          ${_sx_changelog_gz}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(sx_changelog ALL DEPENDS ${_sx_changelog_gz})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${_sx_changelog_gz}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${SX_PACKAGE_NAME})

# Install and uninstall into a scratch DESTDIR, checked against the list of files.
if(BUILD_TESTING)
  add_test(NAME InstallAndUninstall
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR}
                   -DWORK_DIR=${PROJECT_BINARY_DIR}/install-test
                   -DUNINSTALL_SCRIPT=${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake
                   -P ${PROJECT_SOURCE_DIR}/tests/install/install_test.cmake)
endif()

# --- The Debian package
# The maintainer field must hold a mail address; the project has none of its own, so the
# default is a placeholder in the reserved .invalid domain. Set it when publishing.
set(SX_PACKAGE_MAINTAINER "Proyecto Herramientas SIC/XE <sicxe-tools@packages.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${SX_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Proyecto Herramientas SIC/XE")
set(CPACK_PACKAGE_CONTACT ${SX_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "interactive SIC/XE teaching tools: line assembler and object-code calculator")
# CPack puts the summary in front of the long description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Two full-screen text-terminal programs, in Spanish, for students of a
systems-programming course on the SIC/XE instructional machine.
.
sxasm assembles one typed SIC/XE line and shows its opcode, the flag bits
n i x b p e, the bit patterns and the object code.
.
sxcalc takes a format 3/4 opcode, the six flag bits and an address, rejects
illegal combinations and computes the object code, with step-back
correction of every field.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)

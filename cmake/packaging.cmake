# What an install puts beside the two programs: `make install`, and the Debian package's build
# (debian/rules), which installs through these same rules.
#
# Manual pages as Debian places them: English in man1, the Spanish translation in es/man1, so
# that man follows the reader's locale. They are compressed as Debian ships them (gzip -9n:
# no name, no time stamp, so the package is reproducible).

set(SX_PACKAGE_NAME sicxe-tools)
get_property(SX_PROGRAMS GLOBAL PROPERTY SX_PROGRAMS) # every sx_program of src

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

# The copyright file and the changelog, where Debian keeps them. Their home is debian/, whose
# build (debhelper) installs them itself and so turns this off.
option(SX_INSTALL_DOCS "Install the copyright file and the changelog in share/doc" ON)
if(SX_INSTALL_DOCS)
  set(_sx_changelog_gz ${PROJECT_BINARY_DIR}/doc/changelog.gz)
  add_custom_command(
    OUTPUT ${_sx_changelog_gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/doc
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${PROJECT_SOURCE_DIR}/debian/changelog
            ${_sx_changelog_gz}
    DEPENDS ${PROJECT_SOURCE_DIR}/debian/changelog
    VERBATIM)
  add_custom_target(sx_changelog ALL DEPENDS ${_sx_changelog_gz})
  install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright ${_sx_changelog_gz}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${SX_PACKAGE_NAME})
endif()

# Install and uninstall into a scratch DESTDIR, checked against tests/install/installed-files.txt.
if(BUILD_TESTING AND NOT SX_FUZZ)
  add_test(NAME InstallAndUninstall
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR}
                   -DWORK_DIR=${PROJECT_BINARY_DIR}/install-test
                   -DSOURCE_DIR=${PROJECT_SOURCE_DIR} "-DPROGRAMS=${SX_PROGRAMS}"
                   -P ${PROJECT_SOURCE_DIR}/tests/install/install_test.cmake)
endif()

# Everything an install takes from the build, so that `make install` builds only that.
add_custom_target(sx_installed)
add_dependencies(sx_installed ${SX_PROGRAMS} sx_man_pages sx_icons)
if(SX_INSTALL_DOCS)
  add_dependencies(sx_installed sx_changelog)
endif()

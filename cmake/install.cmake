# Installs the game like a desktop game and packs it as a .deb (scripts/package).

set(GRAVLOK_METAINFO io.github.gravlok.gravlok.metainfo.xml)
set(GRAVLOK_MAN_DATADIR ${CMAKE_INSTALL_FULL_DATADIR}/gravlok)
configure_file(dist/gravlok.metainfo.xml.in ${CMAKE_BINARY_DIR}/dist/${GRAVLOK_METAINFO} @ONLY)
# The manual pages: their synopsis and option list come from the option table.
set(GRAVLOK_MAN_PAGES)
foreach(program gravlok gravlok-headless)
  configure_file(dist/${program}.6.in ${CMAKE_BINARY_DIR}/dist/${program}.6.in @ONLY)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/dist/${program}.6
    COMMAND make-man-page ${program} ${CMAKE_BINARY_DIR}/dist/${program}.6.in ${CMAKE_BINARY_DIR}/dist/${program}.6
    DEPENDS make-man-page ${CMAKE_BINARY_DIR}/dist/${program}.6.in
    COMMENT "Making the manual page of ${program}")
  list(APPEND GRAVLOK_MAN_PAGES ${CMAKE_BINARY_DIR}/dist/${program}.6)
endforeach()
add_custom_target(man-pages ALL DEPENDS ${GRAVLOK_MAN_PAGES})

install(TARGETS gravlok gravlok-headless RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The data as the tool makes it, not build/game/, which holds the developer's own setup.dat and scratch pictures.
install(DIRECTORY ${SHIPPED_DIR}/data/ DESTINATION ${GRAVLOK_INSTALL_DATADIR})
install(DIRECTORY ${SHIPPED_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES dist/gravlok.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/dist/${GRAVLOK_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${GRAVLOK_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gravlok)
set(CPACK_PACKAGE_VENDOR "Gravlok")
set(CPACK_PACKAGE_CONTACT "Gravlok developers <gravlok@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time tank battle for two players at one keyboard")
set(CPACK_PACKAGE_DESCRIPTION
    "Two tanks drive about a battlefield, fire seven kinds of weapons and one chosen special attack, \
and lose health with every hit until one of them is destroyed. Play against a friend at the same \
keyboard or with gamepads, or against the computer.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the executables link, as dpkg-shlibdeps finds them (SDL2, libpng, the C++ runtime).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

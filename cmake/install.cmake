# Installs the game like a desktop game and packs it as a .deb (scripts/package).

# Who packs the release: the package's Maintainer field and its changelog name them.
set(GRAVLOK_MAINTAINER "Gravlok developers <gravlok@users.noreply.github.com>"
    CACHE STRING "The packager, as \"Name <address>\", for the package and its changelog")

# The release date as a changelog wants it: "Mon, 21 Dec 2026 00:00:00 +0000".
string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" GRAVLOK_DATE_FIELDS ${GRAVLOK_RELEASE_DATE})
math(EXPR GRAVLOK_YEAR "${CMAKE_MATCH_1}")
math(EXPR GRAVLOK_MONTH "${CMAKE_MATCH_2}")
math(EXPR GRAVLOK_DAY "${CMAKE_MATCH_3}")
# The day of the week by the month-offset rule, 0 for Sunday.
set(GRAVLOK_MONTH_OFFSETS 0 3 2 5 0 3 5 1 4 6 2 4)
math(EXPR GRAVLOK_MONTH_INDEX "${GRAVLOK_MONTH} - 1")
list(GET GRAVLOK_MONTH_OFFSETS ${GRAVLOK_MONTH_INDEX} GRAVLOK_MONTH_OFFSET)
set(GRAVLOK_WEEK_YEAR ${GRAVLOK_YEAR})
if(GRAVLOK_MONTH LESS 3)
  math(EXPR GRAVLOK_WEEK_YEAR "${GRAVLOK_YEAR} - 1")
endif()
math(EXPR GRAVLOK_WEEKDAY "(${GRAVLOK_WEEK_YEAR} + ${GRAVLOK_WEEK_YEAR} / 4 - ${GRAVLOK_WEEK_YEAR} / 100 + \
${GRAVLOK_WEEK_YEAR} / 400 + ${GRAVLOK_MONTH_OFFSET} + ${GRAVLOK_DAY}) % 7")
set(GRAVLOK_WEEKDAYS Sun Mon Tue Wed Thu Fri Sat)
set(GRAVLOK_MONTHS Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET GRAVLOK_WEEKDAYS ${GRAVLOK_WEEKDAY} GRAVLOK_WEEKDAY_NAME)
list(GET GRAVLOK_MONTHS ${GRAVLOK_MONTH_INDEX} GRAVLOK_MONTH_NAME)
set(GRAVLOK_CHANGELOG_DATE "${GRAVLOK_WEEKDAY_NAME}, ${GRAVLOK_DAY} ${GRAVLOK_MONTH_NAME} ${GRAVLOK_YEAR} 00:00:00 +0000")

set(GRAVLOK_METAINFO io.github.gravlok.gravlok.metainfo.xml)
# The man pages name the data directory of this prefix, which the package uses too.
set(GRAVLOK_MAN_DATADIR ${CMAKE_INSTALL_FULL_DATADIR}/gravlok)
set(GRAVLOK_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/gravlok)
configure_file(dist/gravlok.metainfo.xml.in ${CMAKE_BINARY_DIR}/dist/${GRAVLOK_METAINFO} @ONLY)
configure_file(dist/changelog.in ${CMAKE_BINARY_DIR}/dist/changelog @ONLY)

# The man pages: their synopsis and option list come from the option table.
foreach(program gravlok gravlok-headless)
  configure_file(dist/${program}.6.in ${CMAKE_BINARY_DIR}/dist/${program}.6.in @ONLY)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/dist/${program}.6
    COMMAND make-man-page ${program} ${CMAKE_BINARY_DIR}/dist/${program}.6.in ${CMAKE_BINARY_DIR}/dist/${program}.6
    DEPENDS make-man-page ${CMAKE_BINARY_DIR}/dist/${program}.6.in
    COMMENT "Making the man page of ${program}")
endforeach()

# Man pages and the changelog are installed compressed, as Debian wants them.
set(GRAVLOK_COMPRESSED)
foreach(file gravlok.6 gravlok-headless.6 changelog)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/dist/${file}.gz
    COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/dist/${file} > ${CMAKE_BINARY_DIR}/dist/${file}.gz
    DEPENDS ${CMAKE_BINARY_DIR}/dist/${file} VERBATIM)
  list(APPEND GRAVLOK_COMPRESSED ${CMAKE_BINARY_DIR}/dist/${file}.gz)
endforeach()
add_custom_target(compressed-docs ALL DEPENDS ${GRAVLOK_COMPRESSED})

install(TARGETS gravlok gravlok-headless RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The data as the tool makes it, not build/game/, which holds the developer's own setup.dat and scratch pictures.
install(DIRECTORY ${SHIPPED_DIR}/data/ DESTINATION ${GRAVLOK_INSTALL_DATADIR})
install(DIRECTORY ${SHIPPED_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES dist/gravlok.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/dist/${GRAVLOK_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/dist/gravlok.6.gz ${CMAKE_BINARY_DIR}/dist/gravlok-headless.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES dist/copyright ${CMAKE_BINARY_DIR}/dist/changelog.gz DESTINATION ${GRAVLOK_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gravlok)
set(CPACK_PACKAGE_VENDOR "Gravlok")
set(CPACK_PACKAGE_CONTACT ${GRAVLOK_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time tank battle for two players at one keyboard")
# Debian's lines of description stay within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "Two tanks drive about a battlefield, fire seven kinds of weapons and one\n\
chosen special attack, and lose health with every hit until one of them is\n\
destroyed. Play against a friend at the same keyboard or with gamepads, or\n\
against the computer.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
# The package lays out the prefix the build was configured for, so the man pages are right in it.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the executables link, as dpkg-shlibdeps finds them (SDL2, libpng, the C++ runtime).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The relay's libwebsockets loads its libev glue at run time, where dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libwebsockets-evlib-ev")
include(CPack)

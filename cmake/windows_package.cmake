# The Windows build as users get it (scripts/windows): the game with its icon
# and manifest, a zip to unpack anywhere, and an installer for Program Files.

enable_language(RC)
set_target_properties(gravlok PROPERTIES WIN32_EXECUTABLE ON)
set(GRAVLOK_WINDOWS_ICON ${CMAKE_BINARY_DIR}/dist/gravlok.ico)
set(GRAVLOK_WINDOWS_MANIFEST ${CMAKE_BINARY_DIR}/dist/gravlok.manifest)
configure_file(dist/windows/gravlok.manifest ${GRAVLOK_WINDOWS_MANIFEST} @ONLY)
configure_file(dist/windows/gravlok.rc.in ${CMAKE_BINARY_DIR}/dist/gravlok.rc @ONLY)
add_custom_command(
  OUTPUT ${GRAVLOK_WINDOWS_ICON}
  COMMAND make-game-data --out ${CMAKE_BINARY_DIR}/dist/icon-data --windows-icon ${GRAVLOK_WINDOWS_ICON}
  DEPENDS make-game-data
  COMMENT "Making the Windows icon")
target_sources(gravlok PRIVATE ${CMAKE_BINARY_DIR}/dist/gravlok.rc)
set_source_files_properties(${CMAKE_BINARY_DIR}/dist/gravlok.rc PROPERTIES
  OBJECT_DEPENDS "${GRAVLOK_WINDOWS_ICON};${GRAVLOK_WINDOWS_MANIFEST}")

# Everything in one folder: the programs with the data beside them.
install(TARGETS gravlok gravlok-headless RUNTIME DESTINATION .)
install(DIRECTORY ${SHIPPED_DIR}/data/ DESTINATION .)

set(CPACK_PACKAGE_NAME gravlok)
set(CPACK_PACKAGE_VENDOR "Gravlok")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time tank battle for two players at one keyboard")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Gravlok)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Gravlok)
set(CPACK_PACKAGE_EXECUTABLES gravlok Gravlok)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "ZIP;NSIS")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/windows_package_names.cmake)

# A 64-bit installer for a 64-bit game: it also runs where Windows (or Wine) has no 32-bit side.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_DISPLAY_NAME Gravlok)
set(CPACK_NSIS_PACKAGE_NAME Gravlok)
set(CPACK_NSIS_MUI_ICON ${GRAVLOK_WINDOWS_ICON})
set(CPACK_NSIS_MUI_UNIICON ${GRAVLOK_WINDOWS_ICON})
set(CPACK_NSIS_INSTALLED_ICON_NAME gravlok.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# A read-only setup.dat beside the game says "not portable": the player's files go to %APPDATA%\gravlok.
# (In the zip it stays writable, and an unpacked copy keeps everything in its folder.)
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "SetFileAttributes '$INSTDIR\\\\setup.dat' READONLY")
# The installer's own key sits under one named after us, which its uninstaller would leave empty.
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "SetFileAttributes '$INSTDIR\\\\setup.dat' NORMAL
  DeleteRegKey SHCTX 'Software\\\\Gravlok'")
include(CPack)

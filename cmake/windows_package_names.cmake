# The names of the Windows packages, one per generator (read by cpack).
if(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_PACKAGE_FILE_NAME "gravlok-${CPACK_PACKAGE_VERSION}-windows-x64")
  # Unpacked, the zip makes one folder named like itself.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
elseif(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "gravlok-${CPACK_PACKAGE_VERSION}-setup-x64")
endif()

# Run by CPack after it has installed the files into its staging tree and
# before it makes the package (CPACK_PRE_BUILD_SCRIPTS): every manual page
# of CPACK_TAVRINO_MANUAL_PAGES must be there.
foreach(page IN LISTS CPACK_TAVRINO_MANUAL_PAGES)
  if(NOT EXISTS "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${page}")
    get_filename_component(name ${page} NAME)
    if(name STREQUAL "tavrino-cli.1.gz")
      message(FATAL_ERROR "The manual page tavrino-cli(1) is missing: help2man writes it, and it was not "
        "found when the build was configured. Install it with: sudo apt-get install help2man; then "
        "configure and build again (scripts/package.sh does both).")
    endif()
    message(FATAL_ERROR "The manual page ${page} is missing from the package.")
  endif()
endforeach()

# The package: a .deb on Linux, the zip on Windows, each reproducible.
if(NOT WIN32)
  # Stripping leaves the compiler's identification in .comment, which a
  # distribution's package does without.
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(program vxconfig quildrop)
        execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment
                        \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}
                        COMMAND_ERROR_IS_FATAL ANY)
      endforeach()
    endif()")
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/vortelix-setup.lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME vortelix-setup)
endif()

set(CPACK_PACKAGE_NAME vortelix-setup)
set(CPACK_PACKAGE_VENDOR "VORTELIX")
set(CPACK_PACKAGE_CONTACT "VORTELIX maintainers <maintainers@vortelix.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "set-up programs for the VORTELIX file exchange package")
set(CPACK_PACKAGE_DESCRIPTION "vxconfig asks the questions that set up VORTELIX, a file exchange program
for serial lines, and writes VORTELIX.CFG and the start-up batch file
VORTELIX.BAT. quildrop builds BATCHFLE, the list of file names for a batch
upload. Both draw a PC text screen of 25 rows in a terminal.")
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows)
else()
  set(CPACK_GENERATOR DEB)
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A package rebuilt from the same source is the same, byte for byte: one time
# in all its headers and entries, and its directories 0755 whatever the
# builder's umask (install() gives the files theirs).
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package_times.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_modes.cmake)
include(CPack)

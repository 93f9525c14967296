# A program of the kit: `target` built from `sources` with `libraries` on
# the host of the build, installed. Its --help text is
# generated/doc/<target>_help.h (doc/CMakeLists.txt).
# Linked statically, the programs start faster than a bare C program linked
# against the shared C library: there is nothing to load or relocate. A
# distribution's package links them against its shared libraries instead
# (the package preset), so that their security updates reach the programs.
# On Windows a program starts at the host's wmain, which takes the command
# line from the C runtime in wide characters, and carries what Explorer's
# Properties show (its `description`, the product, the version) and the
# application manifest.
function(vx_add_program target description)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES;LIBRARIES")
  add_executable(${target} ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE ${arg_LIBRARIES} vx_host)
  if(VX_STATIC_PROGRAMS AND NOT VX_SANITIZE AND NOT VX_FUZZ)
    target_link_options(${target} PRIVATE -static)
  endif()
  if(WIN32)
    target_link_options(${target} PRIVATE -municode)
    set(VX_PROGRAM ${target})
    set(VX_DESCRIPTION ${description})
    set(VX_MANIFEST ${PROJECT_SOURCE_DIR}/console/win32/program.manifest)
    configure_file(${PROJECT_SOURCE_DIR}/console/win32/program.rc.in ${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc APPEND PROPERTY OBJECT_DEPENDS
                 ${VX_MANIFEST})
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${VX_PROGRAM_DESTINATION})
endfunction()

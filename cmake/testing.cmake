# GoogleTest and the kinds of test the project adds.
enable_testing()
if(WIN32 AND CMAKE_CROSSCOMPILING)
  # No GoogleTest for the target in the distribution: build its sources.
  set(VX_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH
      "GoogleTest's sources, built for the Windows tests")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${VX_GTEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

add_test(NAME changelog_epoch
         COMMAND ${CMAKE_COMMAND} -P ${PROJECT_SOURCE_DIR}/cmake/changelog_epoch_test.cmake)

# A test program of GoogleTest cases; under Wine each program is one test,
# since finding the cases would start Wine at build time.
if(WIN32)
  # Wine's prefix made once, before the tests that would race to make it;
  # its output goes to a log, off ctest's pipe (cmake/wine_prefix.cmake).
  add_test(NAME wine_prefix
           COMMAND ${CMAKE_COMMAND} -P ${PROJECT_SOURCE_DIR}/cmake/wine_prefix.cmake
                   ${CMAKE_CROSSCOMPILING_EMULATOR} ${PROJECT_BINARY_DIR}/wine_prefix.log)
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 200)
endif()

function(vx_add_unit_test target)
  if(WIN32)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES FIXTURES_REQUIRED wine_prefix)
  else()
    gtest_discover_tests(${target})
  endif()
endfunction()

# A test that runs `program` end to end, found through PROGRAM_PATH.
function(vx_add_e2e_test name source program)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE vx_pty_session vx_dos_files vx_memory_host GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE PROGRAM_PATH="$<TARGET_FILE:${program}>")
  add_dependencies(${name} ${program})
  gtest_discover_tests(${name})
endfunction()

# Stops the configuration when a *_test.cc of the project is a source of
# no target: a test file left out of the build would otherwise only make
# ctest count fewer tests.
function(vx_check_tests_built)
  vx_project_directories(directories ${PROJECT_SOURCE_DIR})
  foreach(directory IN LISTS directories)
    file(GLOB tests ${directory}/*_test.cc)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(sources ${target} SOURCES)
      foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${directory} NORMALIZE)
        list(REMOVE_ITEM tests ${source})
      endforeach()
    endforeach()
    if(tests)
      message(FATAL_ERROR "tests that no target builds: ${tests}")
    endif()
  endforeach()
endfunction()

# How the project's code is compiled and linked.

if(VX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VX_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# What a distribution's hardening checks look for, at no measurable cost:
# checked string and memory functions, and relocations resolved at start.
if(NOT WIN32 AND NOT VX_SANITIZE AND NOT VX_FUZZ)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(LINKER:-z,relro,-z,now)
endif()
# The same source gives the same programs wherever and whenever it is built:
# the source files' names that failure locations are made from are relative
# to the source tree, and MinGW's linker writes no time into a program.
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
if(MINGW)
  add_link_options(LINKER:--no-insert-timestamp)
endif()

# The warnings of the project's own code, as an interface target that
# vx_apply_warnings links to every target the project defines: a
# dependency's warnings (GoogleTest's, built from its sources for Windows)
# are not this project's to fix.
add_library(vx_warnings INTERFACE)
target_compile_options(vx_warnings INTERFACE -Wall -Wextra -Wpedantic)
# GCC 12 warns falsely of overlapping copies in std::string concatenation at -O3.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(vx_warnings INTERFACE -Wno-restrict)
  # With the sanitizers it also warns falsely of uninitialised members deep in std::regex.
  if(VX_SANITIZE)
    target_compile_options(vx_warnings INTERFACE -Wno-maybe-uninitialized)
  endif()
endif()
if(VX_WERROR)
  target_compile_options(vx_warnings INTERFACE -Werror)
  # The linker's warnings too: a static program's call that needs the very
  # C library it was linked with at run time is one.
  target_link_options(vx_warnings INTERFACE LINKER:--fatal-warnings)
endif()

# The directories of the project's source tree that the build has added,
# `directory` and those below it, in `variable`.
function(vx_project_directories variable directory)
  set(found ${directory})
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${subdirectory} NORMALIZE own)
    if(own)
      vx_project_directories(below ${subdirectory})
      list(APPEND found ${below})
    endif()
  endforeach()
  set(${variable} ${found} PARENT_SCOPE)
endfunction()

# Links vx_warnings to each target of the project that compiles or links.
function(vx_apply_warnings)
  vx_project_directories(directories ${PROJECT_SOURCE_DIR})
  foreach(directory IN LISTS directories)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
        target_link_libraries(${target} PRIVATE vx_warnings)
      endif()
    endforeach()
  endforeach()
endfunction()

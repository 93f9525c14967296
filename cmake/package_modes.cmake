# Run by cpack on its staging tree before it packs (CPACK_PRE_BUILD_SCRIPTS):
# every directory 0755 whatever the umask cpack runs under, so that the
# package's tree is the same, and usable, whoever packed it. install() gives
# each file its own mode.
file(GLOB_RECURSE directories LIST_DIRECTORIES true ${CPACK_TEMPORARY_DIRECTORY}/*)
foreach(path ${CPACK_TEMPORARY_DIRECTORY} ${directories})
  if(IS_DIRECTORY ${path})
    file(CHMOD ${path} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                   WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()

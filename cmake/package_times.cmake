# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE): the one time
# that every header and entry of the package carries, so that the same
# source packed at another time gives the same package. It is
# SOURCE_DATE_EPOCH when the builder set it, else the date of the newest
# entry of doc/changelog, as Debian's tools take it. The strip that cpack
# runs takes it too, as the time in a Windows program's header. A zip's
# times are local ones: the windows package preset packs in UTC.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  include(${CMAKE_CURRENT_LIST_DIR}/changelog_epoch.cmake)
  vx_changelog_epoch(${CMAKE_CURRENT_LIST_DIR}/../doc/changelog epoch)
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()

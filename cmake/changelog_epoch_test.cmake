# cmake -P changelog_epoch_test.cmake: the time of a changelog's newest
# entry, against dates whose times are known, and the changelogs it refuses.
include(${CMAKE_CURRENT_LIST_DIR}/changelog_epoch.cmake)
if(DEFINED changelog)  # one reading, run by the cases that must fail
  vx_changelog_epoch(${changelog} epoch)
  return()
endif()

set(directory ${CMAKE_CURRENT_BINARY_DIR}/changelog_epoch_test)
file(REMOVE_RECURSE ${directory})
set(failed FALSE)

# A changelog of one entry per date, the first entry the newest.
function(write_changelog path)
  set(text "")
  foreach(date IN LISTS ARGN)
    string(APPEND text "vortelix-setup (1.0) unstable; urgency=medium\n\n  * An entry.\n\n"
           " -- A Maintainer <maintainer@vortelix.invalid>  ${date}\n\n")
  endforeach()
  file(WRITE ${path} "${text}")
endfunction()

# Date, then seconds since 1970 UTC.
set(cases
    "Thu, 1 Jan 1970 00:00:00 +0000" 0
    "Sat, 1 Jan 2000 00:00:00 +0000" 946684800
    "Thu, 29 Feb 2024 23:59:59 +0000" 1709251199
    "Fri, 1 Mar 2024 00:00:00 +0000" 1709251200
    "Sun, 28 Feb 2100 12:00:00 +0000" 4107499200
    "Mon, 1 Mar 2100 00:00:00 +0000" 4107542400
    "Wed, 1 Jan 2025 00:30:00 +0100" 1735687800
    "Tue, 31 Dec 2024 18:00:00 -0545" 1735688700
    "Mon, 2 Dec 2024 09:15:00 +1400" 1733080500
    "Tue, 22 Dec 2026 12:00:00 +0000" 1797940800)
list(LENGTH cases count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET cases ${i} date)
  list(GET cases ${j} expected)
  write_changelog(${directory}/case${i} "${date}" "Mon, 1 Jan 1990 00:00:00 +0000")
  vx_changelog_epoch(${directory}/case${i} epoch)
  if(NOT epoch EQUAL expected)
    message(SEND_ERROR "${date}: ${epoch}, not ${expected}")
    set(failed TRUE)
  endif()
endforeach()

# Changelogs without a date of the newest entry, each refused with the file's name.
file(WRITE ${directory}/no_trailer "vortelix-setup (1.0) unstable; urgency=medium\n\n  * An entry.\n")
write_changelog(${directory}/no_weekday "22 Dec 2026 12:00:00 +0000")
write_changelog(${directory}/no_such_month "Tue, 22 Dez 2026 12:00:00 +0000")
write_changelog(${directory}/no_offset "Tue, 22 Dec 2026 12:00:00")
write_changelog(${directory}/newest_broken "Tue, 22 Dec 2026 12:00 +0000" "Mon, 1 Jan 1990 00:00:00 +0000")
foreach(name no_trailer no_weekday no_such_month no_offset newest_broken)
  execute_process(COMMAND ${CMAKE_COMMAND} -Dchangelog=${directory}/${name} -P ${CMAKE_CURRENT_LIST_FILE}
                  RESULT_VARIABLE result ERROR_VARIABLE error)
  if(result EQUAL 0 OR NOT error MATCHES "${directory}/${name}")
    message(SEND_ERROR "${name}: accepted, or refused without naming the file: ${error}")
    set(failed TRUE)
  endif()
endforeach()

if(failed)
  message(FATAL_ERROR "changelog_epoch_test: failed")
endif()

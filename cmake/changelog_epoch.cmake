# vx_changelog_epoch(<changelog> <variable>) sets <variable> to the time of
# the newest entry of a changelog in Debian's format, the date of its first
# " -- maintainer  date" line, in seconds since 1970-01-01 00:00 UTC. The
# date is "Day, D Mon YYYY HH:MM:SS +ZZZZ"; any other form stops with an
# error naming the file and the line.
function(vx_changelog_epoch changelog variable)
  file(STRINGS ${changelog} trailers REGEX "^ -- ")
  if(NOT trailers)
    message(FATAL_ERROR "${changelog}: no entry ends with a ' -- maintainer  date' line")
  endif()
  list(GET trailers 0 trailer)
  set(n "([0-9][0-9])")
  if(NOT trailer MATCHES "  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9]+) ${n}:${n}:${n} ([+-])${n}${n}$")
    message(FATAL_ERROR "${changelog}: not a date of the form 'Day, D Mon YYYY HH:MM:SS +ZZZZ': ${trailer}")
  endif()
  set(day ${CMAKE_MATCH_1})
  set(month_name ${CMAKE_MATCH_2})
  set(year ${CMAKE_MATCH_3})
  math(EXPR time_of_day "${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}")
  math(EXPR offset "${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60")
  if(CMAKE_MATCH_7 STREQUAL "+")
    math(EXPR offset "-${offset}")  # a clock ahead of UTC shows an earlier UTC time
  endif()

  # Days since 1970 in a calendar whose year begins in March, so that a leap
  # day is the last day of its year.
  set(months Mar Apr May Jun Jul Aug Sep Oct Nov Dec Jan Feb)
  list(FIND months ${month_name} month)
  if(month EQUAL -1)
    message(FATAL_ERROR "${changelog}: no such month: ${month_name}: ${trailer}")
  endif()
  if(month GREATER_EQUAL 10)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR days "${year} * 365 + ${year} / 4 - ${year} / 100 + ${year} / 400
                  + (153 * ${month} + 2) / 5 + ${day} - 1 - 719468")
  math(EXPR seconds "${days} * 86400 + ${time_of_day} + ${offset}")
  set(${variable} ${seconds} PARENT_SCOPE)
endfunction()

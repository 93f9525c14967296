# cmake -P wine_prefix.cmake WINE LOG: makes Wine's prefix (wineboot -i) with
# all its output in the file LOG, in a bounded time. The services wineboot
# starts inherit its standard streams and live as long as the Wine server,
# which may be kept alive (wineserver -p): on ctest's pipe they would keep
# the test from ever ending.
execute_process(COMMAND ${CMAKE_ARGV3} wineboot -i
                INPUT_FILE /dev/null OUTPUT_FILE ${CMAKE_ARGV4} ERROR_FILE ${CMAKE_ARGV4}
                TIMEOUT 180 RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "wineboot -i: ${result}; its output is in ${CMAKE_ARGV4}")
endif()

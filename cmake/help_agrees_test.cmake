# cmake/help_agrees.cmake passes on the build's help and page, and fails,
# naming the fault, on copies into which one fault is put.
#   cmake -DHELP_DIR=<build>/doc -DCHECK=cmake/help_agrees.cmake
#         -DSCRATCH=<dir> -P help_agrees_test.cmake
cmake_minimum_required(VERSION 3.25)
set(program vxconfig)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})

# Runs the check on the help and page given; `expected` is "" for a pass,
# else a text its failure must say.
function(expect help page expected what)
  file(WRITE ${SCRATCH}/${program}.help "${help}")
  file(WRITE ${SCRATCH}/${program}.1 "${page}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DHELP=${SCRATCH}/${program}.help
                          -DPAGE=${SCRATCH}/${program}.1 -P ${CHECK}
                  RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
  string(REGEX REPLACE "[ \n]+" " " said "${said}")
  if(expected STREQUAL "")
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "help_agrees_test: ${what}: failed: ${said}")
    endif()
  elseif(status EQUAL 0)
    message(FATAL_ERROR "help_agrees_test: ${what}: passed")
  elseif(NOT said MATCHES "${expected}")
    message(FATAL_ERROR "help_agrees_test: ${what}: said '${said}', not '${expected}'")
  endif()
endfunction()

# Replaces every `from` in `text` by `to`, and fails when there is none.
function(changed variable text from to)
  string(FIND "${text}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "help_agrees_test: no '${from}' to change")
  endif()
  string(REPLACE "${from}" "${to}" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

file(READ ${HELP_DIR}/${program}.help help)
file(READ ${HELP_DIR}/${program}.1 page)
expect("${help}" "${page}" "" "as built")

changed(no_short "${page}" "\\-v " "\\-V ")
expect("${help}" "${no_short}" "OPTIONS does not name -v" "a short option the page lacks")
changed(no_variable "${page}" ".B VORTELIX_DOSBOX_CONF" ".B VX_CONF")
expect("${help}" "${no_variable}" "ENVIRONMENT does not name VORTELIX_DOSBOX_CONF"
       "a variable the page lacks")
changed(no_key "${page}" "Ctrl\\-C" "Ctrl\\-X")
expect("${help}" "${no_key}" "KEYS does not name Ctrl-C" "a key the page lacks")
changed(extra_status "${page}" ".SH \"EXIT STATUS\"\n" ".SH \"EXIT STATUS\"\n.TP\n.B 3\nNew.\n")
expect("${help}" "${extra_status}" "has 3" "a status only the page has")
changed(lost_status "${help}" ", 2 bad" ", bad")
expect("${lost_status}" "${page}" "has 2" "a status the help lacks")
changed(long "${help}" "\n\n" "\n\n\n\n\n\n")
expect("${long}" "${page}" "more than 24" "too many lines")
changed(wide "${help}" "Usage: " "Usage:                                                                           ")
expect("${wide}" "${page}" "a line of" "a line too wide")
string(REGEX MATCH "Files?,[^\n]*\n(  [^\n]*\n)+" files "${help}")
changed(twice "${help}" "${files}" "${files}\n${files}")
expect("${twice}" "${page}" "says twice: File" "a paragraph twice")
message(STATUS "help_agrees_test: every fault found")

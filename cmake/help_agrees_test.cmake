# cmake/help_agrees.cmake passes on the build's help, pages and README, and
# fails, naming the fault, on copies into which one disagreement is put.
#   cmake -DHELP_DIR=<build>/doc -DREADME=README.md -DHOST=posix|windows
#         -DCHECK=cmake/help_agrees.cmake -DSCRATCH=<dir> -P help_agrees_test.cmake
cmake_minimum_required(VERSION 3.25)
set(program vxconfig)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})

# Runs the check on the help, page and README given; `expected` is "" for a
# pass, else a text its failure must say.
function(expect help page readme expected what)
  file(WRITE ${SCRATCH}/${program}.help "${help}")
  file(WRITE ${SCRATCH}/${program}.1 "${page}")
  file(WRITE ${SCRATCH}/README.md "${readme}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DHELP=${SCRATCH}/${program}.help
                          -DPAGE=${SCRATCH}/${program}.1 -DREADME=${SCRATCH}/README.md
                          -DHOST=${HOST} -P ${CHECK}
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
file(READ ${README} readme)
expect("${help}" "${page}" "${readme}" "" "as built")

changed(no_option "${readme}" "`--answers" "`--ANSWERS")
expect("${help}" "${page}" "${no_option}" "README.md does not name the option `--answers`"
       "an option the README lacks")
changed(no_short "${page}" "\\-v " "\\-V ")
expect("${help}" "${no_short}" "${readme}" "OPTIONS does not name -v" "a short option the page lacks")
changed(no_variable "${page}" "VORTELIX_DOSBOX_CONF" "VX_CONF")
expect("${help}" "${no_variable}" "${readme}" "ENVIRONMENT does not name VORTELIX_DOSBOX_CONF"
       "a variable the page lacks")
changed(no_key "${readme}" "Esc" "Xsc")
expect("${help}" "${page}" "${no_key}" "README.md does not name the key Esc"
       "a key the README lacks")
changed(no_page_key "${page}" "Enter" "Return")
expect("${help}" "${no_page_key}" "${readme}" "KEYS does not name Enter" "a key the page lacks")
changed(extra_status "${page}" ".SH \"EXIT STATUS\"\n" ".SH \"EXIT STATUS\"\n.TP\n.B 3\nNew.\n")
expect("${help}" "${extra_status}" "${readme}" "the exit statuses differ"
       "a status only the page has")
changed(lost_status "${help}" ", 2 bad" ", bad")
expect("${lost_status}" "${page}" "${readme}" "the exit statuses differ" "a status the help lacks")
changed(readme_status "${readme}" "| 130 |" "| 131 |")
expect("${help}" "${page}" "${readme_status}" "130" "a status the README's table lacks")
message(STATUS "help_agrees_test: every disagreement found")

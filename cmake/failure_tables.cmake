# The failure and source-file tables, from their one source each
# (doc/failures.tsv, doc/source_files.tsv): the code's copies, written to
# generated/console/ in the build tree, and the manual pages' lists,
# VX_FAILURES (the failures this host can produce) and VX_SOURCE_FILE_LIST.
# Each row is checked, so that a row out of order or out of shape stops the
# configuration instead of splitting the code from its documentation.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/doc/failures.tsv ${PROJECT_SOURCE_DIR}/doc/source_files.tsv)

file(STRINGS ${PROJECT_SOURCE_DIR}/doc/failures.tsv failure_lines)
set(VX_FAILURE_CONSTANTS "")
set(VX_FAILURE_NUMBERS "")
set(VX_POSIX_FAILURES "")
set(VX_FAILURES "")
foreach(line IN LISTS failure_lines)
  string(REPLACE "\t" ";" fields "${line}")
  list(LENGTH fields count)
  list(GET fields 0 number)
  if(count EQUAL 4)
    list(GET fields 3 name)
  endif()
  if(NOT count EQUAL 4 OR NOT number MATCHES "^[0-9]+$" OR NOT name MATCHES "^kFailure[A-Z][A-Za-z]*$")
    message(FATAL_ERROR "doc/failures.tsv: not number, cause, yes/no, kFailureName: ${line}")
  endif()
  list(GET fields 1 cause)
  list(GET fields 2 on_posix)
  string(APPEND VX_FAILURE_CONSTANTS "// ${cause}\ninline constexpr int ${name} = ${number};\n")
  string(APPEND VX_FAILURE_NUMBERS "    ${name},\n")
  if(on_posix STREQUAL "yes")
    string(APPEND VX_POSIX_FAILURES "    ${number},\n")
  elseif(NOT on_posix STREQUAL "no")
    message(FATAL_ERROR "doc/failures.tsv: the third column is yes or no: ${line}")
  endif()
  if(WIN32 OR on_posix STREQUAL "yes")
    string(APPEND VX_FAILURES ".TP\n.B ${number}\n${cause}\n")
  endif()
endforeach()

file(STRINGS ${PROJECT_SOURCE_DIR}/doc/source_files.tsv source_lines)
set(VX_SOURCE_FILES "")
set(VX_SOURCE_FILE_LIST "")
set(expected_number 1)
foreach(line IN LISTS source_lines)
  string(REPLACE "\t" ";" fields "${line}")
  list(LENGTH fields count)
  list(GET fields 0 number)
  if(NOT count EQUAL 2 OR NOT number STREQUAL expected_number)
    message(FATAL_ERROR "doc/source_files.tsv: row ${expected_number} must be '${expected_number}<TAB>path': ${line}")
  endif()
  list(GET fields 1 path)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${path})
    message(FATAL_ERROR "doc/source_files.tsv: no such source file: ${path}")
  endif()
  string(APPEND VX_SOURCE_FILES "    \"${path}\",\n")
  string(APPEND VX_SOURCE_FILE_LIST ".TP\n.B ${expected_number}\n.I ${path}\n")
  math(EXPR expected_number "${expected_number} + 1")
endforeach()

configure_file(${PROJECT_SOURCE_DIR}/console/failure_tables.h.in
               ${PROJECT_BINARY_DIR}/generated/console/failure_tables.h @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/console/posix/failures.h.in
               ${PROJECT_BINARY_DIR}/generated/console/posix/failures.h @ONLY)

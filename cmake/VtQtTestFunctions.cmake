# Run after each build of a Qt test (cmake -P): asks the binary for its test
# functions and writes one CTest entry per function, "<TEST>.<function>",
# running "<BINARY> <function>".
#   BINARY, TEST, OUTPUT, WORKDIR, TIMEOUT: as named.
#   ENVIRONMENT: the entries' environment, ";" written as "|".
string(REPLACE "|" ";" environment "${ENVIRONMENT}")
foreach(entry IN LISTS environment)
  string(REGEX MATCH "^([^=]+)=(.*)$" pair "${entry}")
  set(ENV{${CMAKE_MATCH_1}} "${CMAKE_MATCH_2}")
endforeach()

execute_process(COMMAND "${BINARY}" -functions
  WORKING_DIRECTORY "${WORKDIR}"
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${BINARY} -functions failed (${result}):\n${errors}")
endif()

string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*\\(\\)" functions "${listing}")
if(NOT functions)
  message(FATAL_ERROR "${BINARY} lists no test functions")
endif()

set(script "")
foreach(function IN LISTS functions)
  string(REPLACE "()" "" function "${function}")
  set(entry "${TEST}.${function}")
  string(APPEND script
    "add_test([=[${entry}]=] [=[${BINARY}]=] [=[${function}]=])\n"
    "set_tests_properties([=[${entry}]=] PROPERTIES WORKING_DIRECTORY [=[${WORKDIR}]=]"
    " TIMEOUT ${TIMEOUT} ENVIRONMENT [=[${environment}]=])\n")
endforeach()
file(WRITE "${OUTPUT}.new" "${script}")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")

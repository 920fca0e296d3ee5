# Fails when a C++ file under src/, tests/, bench/, tools/ or fuzz/ differs from its clang-format
# layout, naming the files. The layer check's fixture keeps its deliberately wrong includes
# as written.
execute_process(COMMAND ${CLANG_FORMAT} --version OUTPUT_VARIABLE version)
if(NOT version MATCHES "version 14\\.")
  message("clang-format is not the checked version (14): ${version}")
  return()
endif()
file(GLOB_RECURSE files ${ROOT}/src/*.cpp ${ROOT}/src/*.h ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h
     ${ROOT}/bench/*.cpp ${ROOT}/bench/*.h ${ROOT}/tools/*.cpp ${ROOT}/tools/*.h ${ROOT}/fuzz/*.cpp ${ROOT}/fuzz/*.h)
list(FILTER files EXCLUDE REGEX "/tests/layers/fixture/")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files} RESULT_VARIABLE rc ERROR_VARIABLE errors
                WORKING_DIRECTORY ${ROOT})
list(LENGTH files total)
if(NOT rc EQUAL 0)
  # One line per place that differs: "path:line:column: error: code should be clang-formatted".
  string(REGEX MATCHALL "[^\n]*: error: [^\n]*" places "${errors}")
  string(REPLACE ";" "\n  " list "${places}")
  message(FATAL_ERROR "Not in the .clang-format layout (clang-format -i the files):\n  ${list}")
endif()
message("${total} files in the .clang-format layout")

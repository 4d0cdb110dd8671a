# Runs url_cli over a file of request lines and compares its output with the
# expected lines. Variables: CLI, INPUT, EXPECTED.
execute_process(COMMAND "${CLI}" INPUT_FILE "${INPUT}" OUTPUT_VARIABLE actual
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "url_cli exited with ${status}")
endif()
file(READ "${EXPECTED}" expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "url_cli output differs.\nExpected:\n${expected}\nActual:\n${actual}")
endif()

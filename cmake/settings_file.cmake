# cmake -DPROGRAM=<counter-report> -DOUTPUT=<file> -P settings_file.cmake: writes what
# `counter-report --settings` prints to the file; fails when the program does.
execute_process(COMMAND "${PROGRAM}" --settings OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "${PROGRAM} --settings failed: ${status}")
endif()

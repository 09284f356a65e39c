# Feeds one scenario file to the driver (from the source folder, so paths in scenarios are
# relative to it) and compares standard output with the scenario's .expected file.
get_filename_component(dir ${SCENARIO} DIRECTORY)
get_filename_component(stem ${SCENARIO} NAME_WE)
execute_process(COMMAND ${DRIVER} INPUT_FILE ${SCENARIO} WORKING_DIRECTORY ${SOURCE_DIR}
    OUTPUT_VARIABLE actual RESULT_VARIABLE status TIMEOUT 120)
file(READ ${dir}/${stem}.expected expected)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "driver exited with ${status}; output:\n${actual}")
endif()
if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "output differs from ${stem}.expected:\n--- actual ---\n${actual}--- expected ---\n${expected}")
endif()

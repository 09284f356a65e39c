# Feeds one scenario file to the driver (from the source folder, so paths in scenarios are
# relative to it) and compares standard output with the scenario's .expected file. The exit
# status must be 0, or the number in the scenario's .status file when there is one.
get_filename_component(dir ${SCENARIO} DIRECTORY)
get_filename_component(stem ${SCENARIO} NAME_WE)
execute_process(COMMAND ${DRIVER} INPUT_FILE ${SCENARIO} WORKING_DIRECTORY ${SOURCE_DIR}
    OUTPUT_VARIABLE actual RESULT_VARIABLE status TIMEOUT 120)
file(READ ${dir}/${stem}.expected expected)
set(expected_status 0)
if(EXISTS ${dir}/${stem}.status)
    file(STRINGS ${dir}/${stem}.status expected_status LIMIT_COUNT 1)
endif()
if(NOT status EQUAL expected_status)
    message(FATAL_ERROR "driver exited with ${status}, not ${expected_status}; output:\n${actual}")
endif()
if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "output differs from ${stem}.expected:\n--- actual ---\n${actual}--- expected ---\n${expected}")
endif()

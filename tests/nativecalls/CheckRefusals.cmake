# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DCHECKER=<CheckNativeFileCalls.cmake> -P CheckRefusals.cmake
# Runs the check of standard-library file calls on the small tree beside this
# file, in which each kind of call that it refuses occurs once beside allowed
# ones (the native layer's own calls, a file for POSIX alone, a comment, the
# types of <filesystem>, a function of another namespace of the same name),
# and passes only when the check fails on exactly these lines.
# (in the order of a sorted list: ":13" before ":7")
set(expected
  "install/Kept.cpp:15"       # through the alias fs
  "install/Kept.cpp:9"        # std::filesystem:: spelt out
  "platform/files/Sizes.h:16" # in a header
  "selection/Store.cpp:13"    # a folder listing
  "selection/Store.cpp:7"     # another name for the namespace
  "selection/Store.cpp:8")    # a using of the namespace
set(tree ${CMAKE_CURRENT_LIST_DIR}/src)
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CHECKER}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(status EQUAL 0)
  message(FATAL_ERROR "The check of file calls passed a tree that calls the standard library:\n"
                      "${output}")
endif()
string(REPLACE "${tree}/" "" output_in_tree "${output}")
string(REGEX MATCHALL "[^\n]+:[0-9]+: error" refused "${output_in_tree}")
list(TRANSFORM refused REPLACE ": error$" "")
list(SORT refused)
if(NOT refused STREQUAL expected)
  message(FATAL_ERROR "The check of file calls refused\n  ${refused}\ninstead of\n  ${expected}\n"
                      "Its output:\n${output}")
endif()
list(LENGTH expected count)
message(STATUS "The check of file calls refused the ${count} calls on paths, and no other")

# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DCHECKER=<CheckIncludeFloors.cmake> -P CheckRefusals.cmake
# Runs the include check on the small tree beside this file, in which every
# kind of include that breaks the floors occurs once or twice beside allowed
# ones, and passes only when the check fails on exactly these lines.
set(expected
  "form/Vocabulary.h:3"           # a Qt-free file into a qt/ layer
  "gallery/qt/Window.cpp:1"       # a qt/ layer into one on the same floor
  "install/Steps.cpp:1"           # a quoted include without its subsystem
  "install/Steps.cpp:2"           # into a folder that is no inner floor
  "platform/Names.h:2"            # up from the ground floor
  "platform/names/Rules.cpp:1"    # from an inner floor up to its subsystem's files
  "platform/stray/Odd.h:1"        # a file in a folder that is no inner floor
  "platform/text/Words.h:2"       # across one inner floor
  "platform/text/Words.h:3"       # up an inner floor
  "selection/Search.cpp:1"        # across one floor
  "state/qt/Desktop.cpp:3")       # up from a qt/ layer
set(tree ${CMAKE_CURRENT_LIST_DIR}/src)
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree}
                        -DFLOORS=${CMAKE_CURRENT_LIST_DIR}/Floors.cmake -P ${CHECKER}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(status EQUAL 0)
  message(FATAL_ERROR "The include check passed a tree with includes that run up:\n${output}")
endif()
string(REPLACE "${tree}/" "" output_in_tree "${output}")
string(REGEX MATCHALL "[^\n]+:[0-9]+: error" refused "${output_in_tree}")
list(TRANSFORM refused REPLACE ": error$" "")
list(SORT refused)
if(NOT refused STREQUAL expected)
  message(FATAL_ERROR "The include check refused\n  ${refused}\ninstead of\n  ${expected}\n"
                      "Its output:\n${output}")
endif()
list(LENGTH expected count)
message(STATUS "The include check refused the ${count} includes that run up, and no other")

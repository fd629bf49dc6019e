# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the demo maker with options it does not know: each run must fail,
# say which option it refused, and leave no folder of that name behind.
foreach(arguments "--hlep" "-x" "--bench-store;--x")
  execute_process(COMMAND ${MAKER} ${arguments} WORKING_DIRECTORY ${FOLDER}
                  RESULT_VARIABLE result ERROR_VARIABLE error OUTPUT_QUIET)
  list(GET arguments -1 option)
  if(result EQUAL 0)
    message(FATAL_ERROR "'${arguments}' was accepted")
  endif()
  if(NOT error MATCHES "unknown option ${option}")
    message(FATAL_ERROR "'${arguments}' was refused without naming the option: ${error}")
  endif()
  if(EXISTS ${FOLDER}/${option})
    message(FATAL_ERROR "'${arguments}' made the folder ${option}")
  endif()
endforeach()

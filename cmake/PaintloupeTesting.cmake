# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers that every test folder uses, so tests are declared the same way
# on Linux and in the Windows cross build (where they run under wine).

# paintloupe_label_discovered_tests(<executable> <label>...): gives every test
# that gtest_discover_tests found in the executable these labels. (A list of
# labels does not survive that function's PROPERTIES, which would keep only
# the first; a file that CTest reads after the discovered tests sets them.)
function(paintloupe_label_discovered_tests name)
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${file} "if(${name}_TESTS)\n"
                     "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${ARGN}\")\n"
                     "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()

# A test executable of the Qt-free core, without registering its tests.
function(paintloupe_add_core_test_executable name)
  add_executable(${name} ${ARGN})
  if(TARGET GTest::gtest_main)
    target_link_libraries(${name} PRIVATE paintloupe_core GTest::gtest_main GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE paintloupe_core gtest_main gmock)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
endfunction()

# ... and with each of its tests a CTest test of its own.
function(paintloupe_add_core_test name)
  paintloupe_add_core_test_executable(${name} ${ARGN})
  if(CMAKE_CROSSCOMPILING)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
    paintloupe_label_discovered_tests(${name} core windows quick)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
    paintloupe_label_discovered_tests(${name} core quick)
  endif()
endfunction()

# paintloupe_add_test_parts(<executable> [LABELS <label>...]
#                           PARTS <gtest test name> <limit in s> [<name> <limit>]...
#                           OTHERS <limit in s>)
# A long-running executable as one CTest test per part, so that CTest runs
# the parts side by side, each with its own time limit (set from a two-core
# measurement: at least three times what the part takes there, under wine
# and the sanitizers too). Each part is named like the gtest test it runs,
# so `ctest -R` finds it as it would a discovered one; a part that runs no
# test (a name that no longer exists) fails; one whose test skips itself is
# skipped. Whatever the executable holds beyond the parts runs as one more
# test, <executable>.Others, so a test added later runs even before it gets
# a part of its own. Every such test is labelled "slow", besides the given
# labels.
function(paintloupe_add_test_parts name)
  cmake_parse_arguments(PARSE_ARGV 1 parts "" "OTHERS" "LABELS;PARTS")
  list(LENGTH parts_PARTS count)
  math(EXPR odd "${count} % 2")
  if(count EQUAL 0 OR odd OR NOT parts_OTHERS)
    message(FATAL_ERROR "paintloupe_add_test_parts(${name}): PARTS takes name and limit pairs, "
                        "OTHERS a limit")
  endif()
  set(labels ${parts_LABELS} slow)
  if(CMAKE_CROSSCOMPILING)
    list(APPEND labels windows)
  endif()
  set(named)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET parts_PARTS ${i} test)
    list(GET parts_PARTS ${j} limit)
    add_test(NAME ${test} COMMAND ${name} --gtest_filter=${test})
    # The cost makes CTest start the longest parts first, even in a fresh
    # build folder that has no times of an earlier run.
    # A part whose one test skips itself (where the platform cannot run it)
    # shows as skipped, not as a part that ran nothing.
    set_tests_properties(${test} PROPERTIES TIMEOUT ${limit} COST ${limit} LABELS "${labels}"
                         FAIL_REGULAR_EXPRESSION "\\[  PASSED  \\] 0 tests"
                         SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\] 1 test")
    list(APPEND named ${test})
  endforeach()
  list(JOIN named ":" excluded)
  add_test(NAME ${name}.Others COMMAND ${name} --gtest_filter=-${excluded})
  set_tests_properties(${name}.Others PROPERTIES TIMEOUT ${parts_OTHERS} LABELS "${labels}")
endfunction()

# GUI tests run the real windows on the offscreen platform; the main in
# tests/support creates the QApplication before any test runs.
# SERIAL keeps the executable's tests from running beside others: for the
# runs that drive a real program on a real X server with input events, whose
# timing a fully loaded machine would upset. Those and the ones marked SLOW
# are labelled "slow", the others "quick". TIMEOUT sets each test's limit.
function(paintloupe_add_gui_test name)
  if(NOT TARGET paintloupe_qt)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 gui "SERIAL;SLOW" "TIMEOUT" "")
  set(extra_properties)
  set(speed quick)
  if(gui_SERIAL)
    list(APPEND extra_properties RUN_SERIAL TRUE)
  endif()
  if(gui_SERIAL OR gui_SLOW)
    set(speed slow)
  endif()
  if(gui_TIMEOUT)
    list(APPEND extra_properties TIMEOUT ${gui_TIMEOUT})
  endif()
  add_executable(${name} ${gui_UNPARSED_ARGUMENTS})
  find_package(Qt6 REQUIRED COMPONENTS Test)
  target_link_libraries(${name} PRIVATE paintloupe_qt paintloupe_gui_test_main Qt6::Test GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${extra_properties})
  paintloupe_label_discovered_tests(${name} gui ${speed})
endfunction()

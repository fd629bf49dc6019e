# Helpers that every test folder uses, so tests are declared the same way
# on Linux and in the Windows cross build (where they run under wine).

# TIMEOUT <seconds>: the CTest time limit of each of its tests.
function(paintloupe_add_core_test name)
  cmake_parse_arguments(PARSE_ARGV 1 core "" "TIMEOUT" "")
  set(limit)
  if(core_TIMEOUT)
    set(limit TIMEOUT ${core_TIMEOUT})
  endif()
  add_executable(${name} ${core_UNPARSED_ARGUMENTS})
  if(TARGET GTest::gtest_main)
    target_link_libraries(${name} PRIVATE paintloupe_core GTest::gtest_main GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE paintloupe_core gtest_main gmock)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(CMAKE_CROSSCOMPILING)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                         PROPERTIES LABELS "core;windows" ${limit})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS core ${limit})
  endif()
endfunction()

# GUI tests run the real windows on the offscreen platform; the main in
# tests/support creates the QApplication before any test runs.
# SERIAL keeps the executable's tests from running beside others: for the
# runs that drive a real program on a real X server with input events, whose
# timing a fully loaded machine would upset.
function(paintloupe_add_gui_test name)
  if(NOT TARGET paintloupe_qt)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 gui "SERIAL" "" "")
  set(extra_properties)
  if(gui_SERIAL)
    set(extra_properties RUN_SERIAL TRUE)
  endif()
  add_executable(${name} ${gui_UNPARSED_ARGUMENTS})
  find_package(Qt6 REQUIRED COMPONENTS Test)
  target_link_libraries(${name} PRIVATE paintloupe_qt paintloupe_gui_test_main Qt6::Test GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS gui ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                                  ${extra_properties})
endfunction()

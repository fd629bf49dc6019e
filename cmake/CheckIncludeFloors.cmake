# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DSOURCE_DIR=<folder holding the subsystems> [-DSTAMP=<file>]
#       -P CheckIncludeFloors.cmake
# Fails, naming file and line, for every #include of a project header that
# runs up a floor of cmake/IncludeFloors.cmake, crosses to a subsystem on the
# same floor, or reaches from a Qt-free file into a qt/ layer. The build runs
# it before compiling (STAMP is written when all is well), the tests too.
cmake_minimum_required(VERSION 3.25)
# FLOORS: another floors file, for a tree other than src/ (the tests' own).
if(NOT FLOORS)
  set(FLOORS ${CMAKE_CURRENT_LIST_DIR}/IncludeFloors.cmake)
endif()
include(${FLOORS})
if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "CheckIncludeFloors: SOURCE_DIR '${SOURCE_DIR}' is not a folder")
endif()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp"
     "${SOURCE_DIR}/*.h.in")
list(SORT files)
set(faults 0)
foreach(file IN LISTS files)
  paintloupe_layer_of("${file}" from)
  if(from_subsystem STREQUAL "")
    continue()
  endif()
  if(from_stray)
    message(NOTICE "${SOURCE_DIR}/${file}:1: error: ${from_subsystem}/${from_stray} is no inner "
                   "floor of ${from_subsystem} (cmake/IncludeFloors.cmake)")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  file(READ "${SOURCE_DIR}/${file}" text)
  # One list element per line: the characters that CMake lists treat
  # specially never matter to an include line.
  string(REGEX REPLACE "[][;\\\\]" "_" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
      continue()
    endif()
    set(quote "${CMAKE_MATCH_1}")
    set(included "${CMAKE_MATCH_2}")
    paintloupe_layer_of("${included}" to)
    set(fault "")
    if(to_subsystem STREQUAL "")
      # <QWidget>, <cups/cups.h>: not ours. A quoted include is always ours
      # and names its subsystem.
      if(quote STREQUAL "\"")
        set(fault "names no subsystem folder (write \"<subsystem>/...\")")
      endif()
    else()
      paintloupe_layer_fault("${file}" "${included}" fault)
    endif()
    if(fault)
      # One unwrapped line each, as a compiler names a fault.
      message(NOTICE "${SOURCE_DIR}/${file}:${number}: error: include \"${included}\": ${fault}")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) run against the floors of cmake/IncludeFloors.cmake")
endif()
list(LENGTH files checked)
message(STATUS "Includes of ${checked} files keep the floors")
if(STAMP)
  file(TOUCH "${STAMP}")
endif()

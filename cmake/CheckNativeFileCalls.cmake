# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DSOURCE_DIR=<folder holding the subsystems> -P CheckNativeFileCalls.cmake
# Fails, naming file and line, for every call of the standard library that
# looks at or changes the file system outside platform/os/. Such a call
# takes the plain form of a path, which Windows limits to 260 characters:
# the native layer (platform/os/) gives each one that takes a path of any
# length. A file for POSIX alone (_posix.cpp) never meets that limit.
cmake_minimum_required(VERSION 3.25)
if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "CheckNativeFileCalls: SOURCE_DIR '${SOURCE_DIR}' is not a folder")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

# What touches the disk in <filesystem>; fs::path, fs::perms, fs::file_time_type
# and the rest of the vocabulary do not.
set(calls
  absolute canonical weakly_canonical relative proximate
  copy copy_file copy_symlink create_directory create_directories create_hard_link
  create_symlink create_directory_symlink current_path temp_directory_path
  exists equivalent file_size hard_link_count last_write_time permissions read_symlink
  remove remove_all rename resize_file space status symlink_status
  is_block_file is_character_file is_directory is_empty is_fifo is_other is_regular_file
  is_socket is_symlink
  directory_entry directory_iterator recursive_directory_iterator)
list(JOIN calls "|" alternatives)
# Qualified as the code writes it (fs::, std::filesystem::); a using of the
# namespace or another name for it would hide the calls from this check.
set(call_pattern "(^|[^A-Za-z0-9_])(fs|filesystem)::(${alternatives})([^A-Za-z0-9_]|$)")
set(using_pattern "using[ \t]+namespace[ \t]+(std::)?filesystem|using[ \t]+(std::filesystem|fs)::")
set(alias_pattern "namespace[ \t]+([A-Za-z0-9_]+)[ \t]*=[ \t]*(::)?std::filesystem")

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(SORT files)
set(faults 0)
set(checked 0)
foreach(file IN LISTS files)
  if(file MATCHES "^platform/os/" OR file MATCHES "_posix\\.cpp$")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(READ "${SOURCE_DIR}/${file}" text)
  # One list element per line: the characters that CMake lists treat
  # specially never matter to these names.
  string(REGEX REPLACE "[][;\\\\]" "_" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    # A comment may name a call.
    string(REGEX REPLACE "//.*$" "" code "${line}")
    set(fault "")
    if(code MATCHES "${call_pattern}")
      set(fault "${CMAKE_MATCH_2}::${CMAKE_MATCH_3} takes the plain form of a path, which "
                "the native layer (platform/os/) makes long where it must")
    elseif(code MATCHES "${using_pattern}")
      set(fault "a using of std::filesystem hides its calls from this check")
    elseif(code MATCHES "${alias_pattern}" AND NOT CMAKE_MATCH_1 STREQUAL "fs")
      set(fault "std::filesystem goes by the name fs, so that this check sees its calls")
    endif()
    if(fault)
      string(JOIN "" fault ${fault})
      message(NOTICE "${SOURCE_DIR}/${file}:${number}: error: ${fault}")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} call(s) of the standard library on paths outside platform/os/")
endif()
message(STATUS "No file of ${checked} outside platform/os/ calls the standard library on a path")

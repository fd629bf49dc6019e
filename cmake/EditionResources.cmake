# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the version data of cmake/EditionVersions.cmake into the header
# that the edition profiles include and into the Windows version resource
# and application manifest of each executable. The .rc files are written on every platform (a core
# test reads them back); only a Windows build compiles them.
#
# After include():
#   PAINTLOUPE_PROGRAMS          the executables' file names (PtL31 PaintloupeC)
#   PAINTLOUPE_RC_<file name>    the generated .rc of that executable
#   PAINTLOUPE_RESOURCE_DIR      the folder that holds them
#   PAINTLOUPE_GENERATED_DIR     the include folder of edition/EditionVersions.h
#   <build folder>/programs.txt  the executables' file names, one a line
#   <build folder>/version.txt   the release's version (the project's)
#   target paintloupe_version_resources (Windows only): both .rc compiled

include(${CMAKE_CURRENT_LIST_DIR}/EditionVersions.cmake)

set(PAINTLOUPE_ICON_FILE ${PROJECT_SOURCE_DIR}/packaging/paintloupe.ico)
# Cached: the tests, in another folder scope, read the files back.
set(PAINTLOUPE_RESOURCE_DIR ${PROJECT_BINARY_DIR}/edition-resources CACHE INTERNAL "")
set(PAINTLOUPE_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)

set(_ptl_programs "")
set(PTL_VERSION_DEFINITIONS "")
foreach(edition IN LISTS PAINTLOUPE_EDITIONS)
  set(PTL_PRODUCT_NAME "${${edition}_PRODUCT_NAME}")
  set(PTL_DISPLAY_VERSION "${${edition}_DISPLAY_VERSION}")
  set(PTL_INTERNAL_NAME "${${edition}_INTERNAL_NAME}")
  set(PTL_FILE_NAME "${${edition}_FILE_NAME}")
  set(PTL_COMMENT "${${edition}_COMMENT}")
  set(PTL_DESCRIPTION "${${edition}_DESCRIPTION}")
  set(PTL_LEGAL_COPYRIGHT "${PAINTLOUPE_LEGAL_COPYRIGHT}")
  list(GET ${edition}_NUMBERS 0 PTL_MAJOR)
  list(GET ${edition}_NUMBERS 1 PTL_MINOR)
  list(GET ${edition}_NUMBERS 2 PTL_PATCH)
  list(GET ${edition}_NUMBERS 3 PTL_BUILD)

  if(PTL_COMMENT STREQUAL "")
    set(PTL_COMMENT_LINE "")
  else()
    set(PTL_COMMENT_LINE "            VALUE \"Comments\", \"${PTL_COMMENT}\"\n")
  endif()
  set(PTL_ICON_FILE ${PAINTLOUPE_ICON_FILE})
  set(PTL_MANIFEST_FILE ${PAINTLOUPE_RESOURCE_DIR}/${PTL_FILE_NAME}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/application.manifest.in ${PTL_MANIFEST_FILE}
                 @ONLY)
  set(rc ${PAINTLOUPE_RESOURCE_DIR}/${PTL_FILE_NAME}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/version.rc.in ${rc} @ONLY)
  set(PAINTLOUPE_RC_${PTL_FILE_NAME} ${rc})
  list(APPEND _ptl_programs ${PTL_FILE_NAME})

  string(APPEND PTL_VERSION_DEFINITIONS
         "inline constexpr VersionData ${edition}EditionVersion{\n"
         "    .productName = \"${PTL_PRODUCT_NAME}\",\n"
         "    .displayVersion = \"${PTL_DISPLAY_VERSION}\",\n"
         "    .major = ${PTL_MAJOR},\n"
         "    .minor = ${PTL_MINOR},\n"
         "    .patch = ${PTL_PATCH},\n"
         "    .build = ${PTL_BUILD},\n"
         "    .internalName = \"${PTL_INTERNAL_NAME}\",\n"
         "    .fileName = \"${PTL_FILE_NAME}\",\n"
         "    .comment = \"${PTL_COMMENT}\",\n"
         "};\n\n")
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/src/edition/EditionVersions.h.in
               ${PAINTLOUPE_GENERATED_DIR}/edition/EditionVersions.h @ONLY)
# Cached: the tests, in another folder scope, use the names too.
set(PAINTLOUPE_PROGRAMS ${_ptl_programs} CACHE INTERNAL "")
# The scripts (scripts/build-windows) take the programs' names from here,
# one a line.
list(JOIN _ptl_programs "\n" _ptl_program_lines)
file(WRITE ${PROJECT_BINARY_DIR}/programs.txt "${_ptl_program_lines}\n")
# And the version of the release they belong to, for the players' read-me.
file(WRITE ${PROJECT_BINARY_DIR}/version.txt "${PROJECT_VERSION}\n")

if(WIN32)
  # Compiles both resources with the build's resource compiler (windres in
  # the mingw cross build), so a broken .rc fails the build even where the
  # executables themselves are not built.
  enable_language(RC)
  set(_ptl_rc_files)
  foreach(program IN LISTS PAINTLOUPE_PROGRAMS)
    list(APPEND _ptl_rc_files ${PAINTLOUPE_RC_${program}})
  endforeach()
  add_library(paintloupe_version_resources OBJECT ${_ptl_rc_files})
endif()

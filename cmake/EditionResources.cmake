# The Windows version resources of the two executables, written from the
# version data in src/edition/EditionProfile.h so that each value is set in
# one place. The .rc files are written on every platform (a core test reads
# them back); only a Windows build compiles them.
#
# After include():
#   PAINTLOUPE_PROGRAMS          the profiles' file names (PtL31 PaintloupeC)
#   PAINTLOUPE_RC_<file name>    the generated .rc of that executable
#   PAINTLOUPE_RESOURCE_DIR      the folder that holds them
#   target paintloupe_version_resources (Windows only): both .rc compiled

set(PAINTLOUPE_PROFILE_HEADER ${PROJECT_SOURCE_DIR}/src/edition/EditionProfile.h)
set(PAINTLOUPE_ICON_FILE ${PROJECT_SOURCE_DIR}/packaging/paintloupe.ico)
# Cached: the tests, in another folder scope, read the files back.
set(PAINTLOUPE_RESOURCE_DIR ${PROJECT_BINARY_DIR}/edition-resources CACHE INTERNAL "")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PAINTLOUPE_PROFILE_HEADER} ${PROJECT_SOURCE_DIR}/packaging/version.rc.in)

file(READ ${PAINTLOUPE_PROFILE_HEADER} _ptl_header)

# The text of one profile's initializer: from "<name>{" to the next "};".
function(_ptl_profile_text profile out)
  string(FIND "${_ptl_header}" "EditionProfile ${profile}{" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "EditionProfile.h defines no profile ${profile}")
  endif()
  string(SUBSTRING "${_ptl_header}" ${start} -1 rest)
  string(FIND "${rest}" "};" end)
  string(SUBSTRING "${rest}" 0 ${end} text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# One ".field = value" of a profile's text: a quoted text or a whole number.
function(_ptl_field text field kind out)
  if(kind STREQUAL "text")
    set(pattern "\\.${field} *= *\"([^\"]*)\"")
  else()
    set(pattern "\\.${field} *= *([0-9]+)")
  endif()
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "EditionProfile.h: no .${field} in the version data")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

set(_ptl_programs "")
foreach(profile currentEdition earlierEdition)
  _ptl_profile_text(${profile} text)
  string(FIND "${text}" ".version" at)
  string(SUBSTRING "${text}" ${at} -1 text)
  _ptl_field("${text}" productName text PTL_PRODUCT_NAME)
  _ptl_field("${text}" displayVersion text PTL_DISPLAY_VERSION)
  _ptl_field("${text}" internalName text PTL_INTERNAL_NAME)
  _ptl_field("${text}" fileName text PTL_FILE_NAME)
  _ptl_field("${text}" comment text PTL_COMMENT)
  foreach(part major minor patch build)
    string(TOUPPER ${part} upper)
    _ptl_field("${text}" ${part} number PTL_${upper})
  endforeach()
  if(PTL_COMMENT STREQUAL "")
    set(PTL_COMMENT_LINE "")
  else()
    set(PTL_COMMENT_LINE "            VALUE \"Comments\", \"${PTL_COMMENT}\"\n")
  endif()
  set(PTL_ICON_FILE ${PAINTLOUPE_ICON_FILE})
  set(rc ${PAINTLOUPE_RESOURCE_DIR}/${PTL_FILE_NAME}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/version.rc.in ${rc} @ONLY)
  set(PAINTLOUPE_RC_${PTL_FILE_NAME} ${rc})
  list(APPEND _ptl_programs ${PTL_FILE_NAME})
endforeach()
unset(_ptl_header)
# Cached: the tests, in another folder scope, use the names too.
set(PAINTLOUPE_PROGRAMS ${_ptl_programs} CACHE INTERNAL "")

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

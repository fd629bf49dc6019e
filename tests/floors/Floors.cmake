# SPDX-License-Identifier: GPL-3.0-or-later
# The floors of the small tree beside this file: those of src/, with inner
# floors of its own in platform, so that the check is tried on them whatever
# inner folders src/ has.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/IncludeFloors.cmake)
set(PAINTLOUPE_INNER_FLOORS_platform
  text 0
  files 0
  names 1)

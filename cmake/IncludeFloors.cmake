# SPDX-License-Identifier: GPL-3.0-or-later
# The floors of the subsystems in src/, lowest first, in pairs of subsystem
# and floor. The build links the subsystems' libraries in this order, and
# cmake/CheckIncludeFloors.cmake holds every include in src/ to it:
#   - a file includes headers of its own subsystem and of lower floors only;
#     two subsystems on one floor never include each other;
#   - a Qt-free file (directly in a subsystem folder) never includes a qt/
#     header; a qt/ file includes its own core, lower cores and lower qt/
#     layers;
#   - the files directly in src/app/ are the programs' mains, not a library:
#     they start the Qt program, so they include app/qt/ as well.
# A subsystem's core may also be built in inner floors, one folder each
# (src/<subsystem>/<inner>/), declared below as PAINTLOUPE_INNER_FLOORS_<subsystem>
# in pairs of folder and inner floor, lowest first. The files directly in
# the subsystem folder lie above all of them; an inner folder includes lower
# inner folders of its subsystem and lower subsystems only, never one on its
# own inner floor. Any other folder inside a core is refused.
set(PAINTLOUPE_SUBSYSTEM_FLOORS
  platform 0
  edition 0
  form 1
  state 1
  install 2
  selection 3
  gallery 3
  app 4)
# The platform by job: text (the failures' catalogue, numbers, name text) and
# the Windows file-name rules (letter case, patterns, short names) at the
# ground; the operating system's calls on them; the files and folders found
# by Windows names on top, through both.
set(PAINTLOUPE_INNER_FLOORS_platform
  text 0
  names 0
  os 1
  files 2)
set(PAINTLOUPE_PROGRAM_SUBSYSTEMS app)
# The installation: a file transaction that knows no skins, under the skin
# operations directly in install/.
set(PAINTLOUPE_INNER_FLOORS_install
  transaction 0)

# paintloupe_floor_of(<subsystem> <out>): its floor, or an empty <out>.
function(paintloupe_floor_of subsystem out)
  list(FIND PAINTLOUPE_SUBSYSTEM_FLOORS ${subsystem} at)
  set(floor "")
  if(at GREATER_EQUAL 0)
    math(EXPR at "${at} + 1")
    list(GET PAINTLOUPE_SUBSYSTEM_FLOORS ${at} floor)
  endif()
  set(${out} "${floor}" PARENT_SCOPE)
endfunction()

# paintloupe_inner_floor_of(<subsystem> <inner> <out>): the inner folder's
# floor within its subsystem, or an empty <out>.
function(paintloupe_inner_floor_of subsystem inner out)
  set(floor "")
  if(DEFINED PAINTLOUPE_INNER_FLOORS_${subsystem})
    list(FIND PAINTLOUPE_INNER_FLOORS_${subsystem} ${inner} at)
    math(EXPR odd "${at} % 2")
    if(at GREATER_EQUAL 0 AND odd EQUAL 0)
      math(EXPR at "${at} + 1")
      list(GET PAINTLOUPE_INNER_FLOORS_${subsystem} ${at} floor)
    endif()
  endif()
  set(${out} "${floor}" PARENT_SCOPE)
endfunction()

# paintloupe_layer_of(<path> <prefix>): where a path below src/ (a file, a
# folder or an include) lies, as <prefix>_subsystem (empty when its first
# folder is no subsystem), <prefix>_qt (TRUE in a qt/ layer), <prefix>_inner
# (the inner folder of a core, empty directly in the subsystem folder) and
# <prefix>_stray (a core's folder that no inner floor declares).
function(paintloupe_layer_of path prefix)
  set(subsystem "")
  set(qt FALSE)
  set(inner "")
  set(stray "")
  if(path MATCHES "^([^/]+)/(.*)$")
    set(subsystem "${CMAKE_MATCH_1}")
    set(rest "${CMAKE_MATCH_2}")
    paintloupe_floor_of(${subsystem} floor)
    if(floor STREQUAL "")
      set(subsystem "")
    elseif(rest MATCHES "^qt(/|$)")
      set(qt TRUE)
    elseif(rest MATCHES "^([^/]+)/")
      set(folder "${CMAKE_MATCH_1}")
      paintloupe_inner_floor_of(${subsystem} ${folder} inner_floor)
      if(inner_floor STREQUAL "")
        set(stray "${folder}")
      else()
        set(inner "${folder}")
      endif()
    endif()
  endif()
  set(${prefix}_subsystem "${subsystem}" PARENT_SCOPE)
  set(${prefix}_qt ${qt} PARENT_SCOPE)
  set(${prefix}_inner "${inner}" PARENT_SCOPE)
  set(${prefix}_stray "${stray}" PARENT_SCOPE)
endfunction()

# paintloupe_layer_fault(<from path> <to path> <out>): why a file or library
# at the first may not reach the second, or an empty <out> when it may.
function(paintloupe_layer_fault from to out)
  paintloupe_layer_of("${from}" a)
  paintloupe_layer_of("${to}" b)
  paintloupe_floor_of("${a_subsystem}" a_floor)
  paintloupe_floor_of("${b_subsystem}" b_floor)
  set(a_name "${a_subsystem}")
  if(a_qt)
    set(a_name "${a_subsystem}/qt")
  elseif(a_inner)
    set(a_name "${a_subsystem}/${a_inner}")
  endif()
  set(fault "")
  if(b_qt AND NOT a_qt AND NOT a_subsystem IN_LIST PAINTLOUPE_PROGRAM_SUBSYSTEMS)
    set(fault "a Qt-free file of ${a_name} includes the Qt layer ${b_subsystem}/qt")
  elseif(b_stray)
    set(fault "${b_subsystem}/${b_stray} is no inner floor of ${b_subsystem} (cmake/IncludeFloors.cmake)")
  elseif(NOT b_subsystem STREQUAL a_subsystem)
    if(b_floor GREATER a_floor)
      set(fault "${b_subsystem} (floor ${b_floor}) lies above ${a_name} (floor ${a_floor})")
    elseif(b_floor EQUAL a_floor)
      set(fault "${b_subsystem} and ${a_subsystem} share floor ${a_floor} and never include each other")
    endif()
  elseif(a_inner AND NOT b_qt AND NOT b_inner STREQUAL a_inner)
    paintloupe_inner_floor_of(${a_subsystem} ${a_inner} a_inner_floor)
    if(b_inner STREQUAL "")
      set(fault "the files directly in ${a_subsystem}/ lie above its inner floor ${a_name}")
    else()
      paintloupe_inner_floor_of(${b_subsystem} ${b_inner} b_inner_floor)
      if(b_inner_floor GREATER a_inner_floor)
        set(fault "${b_subsystem}/${b_inner} (inner floor ${b_inner_floor}) lies above ${a_name} "
                  "(inner floor ${a_inner_floor})")
      elseif(b_inner_floor EQUAL a_inner_floor)
        set(fault "${b_subsystem}/${b_inner} and ${a_name} share inner floor ${a_inner_floor} and "
                  "never include each other")
      endif()
    endif()
  endif()
  string(REPLACE ";" "" fault "${fault}")
  set(${out} "${fault}" PARENT_SCOPE)
endfunction()

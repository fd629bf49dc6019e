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
set(PAINTLOUPE_SUBSYSTEM_FLOORS
  platform 0
  edition 0
  form 1
  state 1
  install 2
  selection 3
  gallery 3
  app 4)
set(PAINTLOUPE_PROGRAM_SUBSYSTEMS app)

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

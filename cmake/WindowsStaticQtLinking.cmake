# SPDX-License-Identifier: GPL-3.0-or-later
# How the Windows programs link a static Qt with mingw-w64: an .exe that
# exports nothing and carries no COFF symbol or string table.
#
#   paintloupe_link_without_exports(<program>...)
#
# Qt Core defines the function qt_startup_hook with Q_DECL_EXPORT (extern
# "C", in qcoreapplication.cpp), so that a tool injected into the process
# can find or replace it. On Windows that is __declspec(dllexport), which
# the compiler records as an "-export:" directive in the object's .drectve
# section, static library or not; ld honours such directives in an .exe too,
# whatever --exclude-all-symbols or --exclude-symbols say (those govern only
# the symbols it would export by itself). So the programs link their own copy
# of that one object, without its directives, ahead of the library: every
# symbol it defines is then defined already and the library's member is
# never pulled in.
#
# The symbol table goes with --strip-all. The string table goes with it only
# when no section name is longer than the eight characters a PE section
# header holds: Qt puts its MIME database in ".qtmimedatabase", which would
# otherwise show as "/4" in Windows tools.

function(paintloupe_link_without_exports)
  set(member qcoreapplication.cpp.obj)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/qt-core-without-exports)
  set(object ${folder}/${member})
  if(NOT TARGET paintloupe_qt_core_without_exports)
    file(MAKE_DIRECTORY ${folder})
    add_custom_command(
      OUTPUT ${object}
      COMMAND ${CMAKE_AR} x $<TARGET_FILE:Qt6::Core> ${member}
      COMMAND ${CMAKE_OBJCOPY} --remove-section=.drectve ${member}
      WORKING_DIRECTORY ${folder}
      DEPENDS $<TARGET_FILE:Qt6::Core>
      COMMENT "Qt Core's ${member} without its export directives"
      VERBATIM)
    add_custom_target(paintloupe_qt_core_without_exports DEPENDS ${object})
  endif()
  foreach(program IN LISTS ARGN)
    add_dependencies(${program} paintloupe_qt_core_without_exports)
    # Objects come before the libraries on the link line.
    target_link_options(${program} PRIVATE ${object} LINKER:--strip-all
                        LINKER:--disable-long-section-names)
    set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS ${object})
  endforeach()
endfunction()

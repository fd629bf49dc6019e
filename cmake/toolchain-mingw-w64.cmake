# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for 64-bit Windows with mingw-w64, tests run under wine.
#
#   cmake -S . -B build-windows -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64.cmake -DPAINTLOUPE_WITH_QT=OFF
#
# or, for the programs themselves, against the static Qt that
# scripts/build-windows builds: -DPAINTLOUPE_WINDOWS_QT=<that Qt's prefix>.
#
# The -posix flavour of the compiler is required: the -win32 flavour has no
# std::thread. Everything is linked statically so the executables need no
# MinGW runtime DLLs next to them, under wine or on a player's machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PAINTLOUPE_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PAINTLOUPE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PAINTLOUPE_MINGW_PREFIX}-g++-posix)
# Windows-only additions go where they belong and are built here too: the
# programs' version resources as one .rc per program in src/app, added to
# its sources under if(WIN32) and compiled by windres (rc.exe under MSVC);
# Windows test cases in tests/<subsystem>/*Test.cpp, run under wine by
# scripts/test-windows.
set(CMAKE_RC_COMPILER ${PAINTLOUPE_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PAINTLOUPE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The Qt layer and the two programs build against a static Qt for Windows
# (scripts/build-windows makes one): -DPAINTLOUPE_WINDOWS_QT=<its prefix>.
# Its tools (moc, rcc, uic) are the build machine's own Qt of the same
# version.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PAINTLOUPE_WINDOWS_QT)
if(PAINTLOUPE_WINDOWS_QT)
  list(APPEND CMAKE_FIND_ROOT_PATH ${PAINTLOUPE_WINDOWS_QT})
  list(APPEND CMAKE_PREFIX_PATH ${PAINTLOUPE_WINDOWS_QT})
  set(QT_HOST_PATH /usr CACHE PATH "The build machine's Qt")
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake
      CACHE PATH "Its CMake packages")
endif()

# Test executables (and gtest discovery) run through wine, started by
# scripts/lib/wine-run, which makes a second start only when wine failed to
# start the program at all. Debian's wine package provides "wine"; a machine
# with only wine64 has that instead.
find_program(PAINTLOUPE_WINE NAMES wine wine64 REQUIRED)
get_filename_component(PAINTLOUPE_WINE_RUN "${CMAKE_CURRENT_LIST_DIR}/../scripts/lib/wine-run" ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PAINTLOUPE_WINE_RUN})

# Cross build for 64-bit Windows with mingw-w64, tests run under wine.
#
#   cmake -S . -B build-windows -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64.cmake -DPAINTLOUPE_WITH_QT=OFF
#
# The -posix flavour of the compiler is required: the -win32 flavour has no
# std::thread. Everything is linked statically so the executables need no
# MinGW runtime DLLs next to them, under wine or on a player's machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PAINTLOUPE_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PAINTLOUPE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PAINTLOUPE_MINGW_PREFIX}-g++-posix)
# Version resources (.rc) of the two programs are compiled by windres.
set(CMAKE_RC_COMPILER ${PAINTLOUPE_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PAINTLOUPE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test executables (and gtest discovery) run through wine. Debian's wine
# package provides "wine"; a machine with only wine64 has that instead.
find_program(PAINTLOUPE_WINE NAMES wine wine64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PAINTLOUPE_WINE})

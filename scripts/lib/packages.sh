# Debian packages of the project, in one place for every script.
# shellcheck shell=bash

# Building and running the program, the demo game and the benchmarks.
# qt6-base-dev brings Widgets, PrintSupport, Concurrent, Test and the JPEG plugin;
# libxcb1-dev the window manager's frame on X11, libcups2-dev the print
# system's answer; fonts-liberation the Arial twins (Narrow included);
# xvfb and xauth give xvfb-run for machines without a display.
PAINTLOUPE_RUN_PACKAGES=(
    cmake ninja-build g++ libgtest-dev libbenchmark-dev qt6-base-dev libxcb1-dev libcups2-dev
    fonts-liberation xvfb xauth
)

# The Windows programs (scripts/build-windows): the cross compiler, the
# source package tools (dpkg-dev) that fetch and unpack Debian's qt6-base
# source, perl for Qt 6.4's header generator, and Debian's Qt for the host
# tools. Their tests run them under wine (with wine's own fonts, Tahoma
# among them) on Xvfb with openbox, and look at the screen with ImageMagick.
PAINTLOUPE_WINDOWS_PACKAGES=(
    cmake ninja-build g++-mingw-w64-x86-64-posix qt6-base-dev dpkg-dev perl
)
PAINTLOUPE_WINDOWS_TEST_PACKAGES=(
    "${PAINTLOUPE_WINDOWS_PACKAGES[@]}"
    wine wine64 fonts-wine xvfb xauth xdotool openbox x11-utils imagemagick
)
# The core and its tests under wine (scripts/test-windows): the cross
# compiler (the -posix flavour: the -win32 one has no std::thread), wine, and
# GoogleTest's sources (libgtest-dev) to build with the cross compiler.
PAINTLOUPE_WINDOWS_CORE_TEST_PACKAGES=(
    cmake ninja-build libgtest-dev g++-mingw-w64-x86-64-posix wine wine64
)

# Everything the whole test suite needs on top: the Windows cross build run
# under wine, a CUPS server and its queue commands for the printing tests,
# a window manager (openbox) and window automation and measuring (xdotool,
# xwininfo, xprop and xev from x11-utils) for the tests that drive the programs
# under Xvfb, pdftoppm to look at a printed page, clang with its sanitizer
# and libFuzzer runtimes (not pulled in without recommends) for the fuzzers,
# adduser for the run as a new user, and clang-format-14, the one formatter
# whose word the formatting check takes.
PAINTLOUPE_TEST_PACKAGES=(
    "${PAINTLOUPE_RUN_PACKAGES[@]}"
    g++-mingw-w64-x86-64-posix wine wine64
    cups cups-client poppler-utils openbox xdotool x11-utils clang libclang-rt-dev imagemagick
    adduser clang-format-14
    "${PAINTLOUPE_WINDOWS_TEST_PACKAGES[@]}"
    "${PAINTLOUPE_WINDOWS_CORE_TEST_PACKAGES[@]}"
)

# Installs those of the given packages that dpkg does not list as installed.
# Nothing is fetched, and no package list updated, when all are present.
paintloupe_install_packages() {
    local missing=() package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    if ((${#missing[@]} == 0)); then
        echo "== All ${#} Debian packages are installed."
        return 0
    fi

    local sudo=()
    if ((EUID != 0)); then
        if ! command -v sudo >/dev/null; then
            echo "error: these Debian packages are missing: ${missing[*]}" >&2
            echo "       run this script as root, or install sudo, or install them yourself." >&2
            return 1
        fi
        sudo=(sudo)
    fi
    echo "== Installing missing Debian packages: ${missing[*]}"
    # Waits for another apt or dpkg (an unattended upgrade, say) to finish
    # instead of failing at once on its lock.
    local apt=(env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=600)
    "${sudo[@]}" "${apt[@]}" update &&
        "${sudo[@]}" "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
}

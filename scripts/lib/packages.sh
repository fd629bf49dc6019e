# Debian packages of the project, in one place for every script.
# shellcheck shell=bash

# Building and running the program, the demo game and the benchmarks.
# qt6-base-dev brings Widgets, PrintSupport, Concurrent, Test and the JPEG plugin;
# xvfb and xauth give xvfb-run for machines without a display.
PAINTLOUPE_RUN_PACKAGES=(
    cmake ninja-build g++ libgtest-dev libbenchmark-dev qt6-base-dev fonts-liberation
    xvfb xauth
)

# Everything the whole test suite needs on top: the Windows cross build run
# under wine, CUPS for Qt's printing support, window automation for
# the tests that drive the programs under Xvfb, pdftoppm to look at a printed
# page, and clang with its sanitizer and libFuzzer runtimes (not pulled in
# without recommends) for the fuzzers.
PAINTLOUPE_TEST_PACKAGES=(
    "${PAINTLOUPE_RUN_PACKAGES[@]}"
    g++-mingw-w64-x86-64-posix wine wine64
    cups cups-client poppler-utils xdotool clang libclang-rt-dev imagemagick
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
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q &&
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
            apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Configure-and-build helpers shared by the scripts.
# shellcheck shell=bash

PAINTLOUPE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
PAINTLOUPE_JOBS=$(nproc 2>/dev/null || echo 2)

# paintloupe_configure <preset> [cmake arguments...]
# Configures one of the configurations of CMakePresets.json in its folder,
# build/<preset> (a "-B folder" argument puts it elsewhere). Later runs reuse
# the folder, so nothing is rebuilt needlessly.
paintloupe_configure() {
    local preset=$1
    shift
    (cd "$PAINTLOUPE_ROOT" && cmake --preset "$preset" "$@")
}

# paintloupe_preset_folder <preset>: the folder that preset builds in.
paintloupe_preset_folder() {
    echo "$PAINTLOUPE_ROOT/build/$1"
}

# paintloupe_build <build folder> [targets...]
paintloupe_build() {
    local folder=$1
    shift
    local targets=()
    local target
    for target in "$@"; do targets+=(--target "$target"); done
    cmake --build "$folder" --parallel "$PAINTLOUPE_JOBS" "${targets[@]}"
}

# paintloupe_names <array> <file>: sets the array to the names in the file,
# one a line, that a configured build wrote (the programs, the fuzz
# targets), so the scripts never keep a list of their own.
paintloupe_names() {
    local -n into=$1
    local file=$2
    if [[ ! -s $file ]]; then
        echo "$file is missing or empty: the build's configuration writes it" >&2
        return 1
    fi
    # shellcheck disable=SC2034 # the caller's array, by name
    mapfile -t into <"$file"
}

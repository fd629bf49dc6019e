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

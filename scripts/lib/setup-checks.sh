# What a newcomer's machine or clone can get in the test command's way,
# checked before anything is built, each problem said in one line with what
# to do about it.
# shellcheck shell=bash

# paintloupe_sanitizer_path <path>: the path as the value of a sanitizer
# option. Values end at a blank or a colon unless quoted, and a clone path
# may well hold a blank ("my projects"); paths with a double quote are
# refused by paintloupe_check_setup.
paintloupe_sanitizer_path() {
    printf '"%s"' "$1"
}

# paintloupe_check_setup: non-zero when the run cannot work here.
paintloupe_check_setup() {
    local problems=0
    local root=$PAINTLOUPE_ROOT
    case $root in
    *$'\n'* | *'"'* | *';'*)
        # CMake takes ';' for a list separator, and the sanitizers' options
        # cannot quote a path holding a double quote.
        echo "test-all: the clone's path holds a line break, a double quote or a ';': clone it to a path without one." >&2
        problems=1
        ;;
    esac
    if ! locale -a 2>/dev/null | grep -qiE '^c\.utf-?8$'; then
        echo "test-all: the locale C.UTF-8 is missing: this is not Debian 12's C library; run on Debian 12." >&2
        problems=1
    fi
    if [[ ! -d /tmp || ! -w /tmp || ! -x /tmp ]]; then
        echo "test-all: /tmp is not a folder you can write to: the tests' printer and wine need one (chmod 1777 /tmp)." >&2
        problems=1
    fi
    # A suppression that named anything but a system library could hide a
    # leak of our own.
    local suppression
    while read -r suppression; do
        if [[ ! $suppression =~ ^leak:lib[A-Za-z0-9_+-]+\.so(\.[0-9]+)*$ ]]; then
            echo "test-all: tests/lsan.supp may name only system libraries (leak:lib<name>.so), not: $suppression" >&2
            problems=1
        fi
    done < <(grep -v -e '^[[:space:]]*#' -e '^[[:space:]]*$' "$root/tests/lsan.supp")
    if ((EUID != 0)) && [[ -d $root/build ]]; then
        local foreign
        foreign=$(find "$root/build" -maxdepth 3 ! -user "$EUID" -print -quit 2>/dev/null)
        if [[ -n $foreign ]]; then
            printf 'test-all: %s belongs to another user (an earlier run as root or with sudo?): remove it with  sudo rm -rf %q\n' \
                "$foreign" "$root/build" >&2
            problems=1
        fi
    fi
    return "$problems"
}

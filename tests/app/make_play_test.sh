#!/usr/bin/env bash
# `make play` without a display: the game's own line, saying so, is the last thing printed, with no
# error line of make's after it, and make still fails. The build is taken as done (make -o build), so
# only the game runs, from the build directory given.
#
# Usage: make_play_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 SOURCE_DIR BUILD_DIR" >&2
    exit 2
fi

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u MAKEFLAGS -u MAKELEVEL \
    make --no-print-directory -C "$1" -o build play BUILD="$2" >"$work/out" 2>&1
status=$?
last=$(tail -n 1 "$work/out")
if [[ $status -eq 0 ]]; then
    echo "FAIL: make play ended with status 0 without a display" >&2
elif [[ $last != "poker: no display found"* ]]; then
    echo "FAIL: make play did not end with the game's line; it printed:" >&2
    cat "$work/out" >&2
else
    echo "ok: make play ended with the game's line and status $status"
    exit 0
fi
exit 1

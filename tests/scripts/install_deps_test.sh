#!/usr/bin/env bash
# scripts/install-deps.sh on a machine with nothing installed, stood in for by a PATH of fakes:
# dpkg-query finds nothing, id answers the user's id, apt-get writes down what it was asked.
# - A user who is not root, without sudo: one line says what to do, and nothing is tried.
# - Root asking for the game's set: apt-get is asked for that set alone, none of the others.
# - A set that does not exist: refused, naming the sets there are.
#
# Usage: install_deps_test.sh PATH_OF_INSTALL_DEPS
set -uo pipefail
script=$1
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
failed=0
fail() {
    echo "FAILED: $*"
    cat "$bin/out"
    failed=1
}

printf '#!/bin/sh\nexit 1\n' >"$bin/dpkg-query"
printf '#!/bin/sh\necho "$*" >>"%s/apt-get.calls"\n' "$bin" >"$bin/apt-get"
chmod +x "$bin/dpkg-query" "$bin/apt-get"
for tool in grep sed sort tr cat; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
as_user() {
    printf '#!/bin/sh\necho %s\n' "$1" >"$bin/id"
    chmod +x "$bin/id"
    rm -f "$bin/apt-get.calls"
    shift
    PATH=$bin "$BASH" "$script" "$@" >"$bin/out" 2>&1
}

as_user 1000 game
status=$?
lines=$(wc -l <"$bin/out")
if [[ $status -eq 0 || $lines -ne 1 ]] || ! grep -q "root" "$bin/out" || ! grep -q "sudo" "$bin/out" ||
    grep -q "command not found" "$bin/out" || [[ -e $bin/apt-get.calls ]]; then
    fail "a user without sudo: status $status, $lines lines"
fi

as_user 0 game
install=$(grep ' install ' "$bin/apt-get.calls" 2>/dev/null)
if [[ $? -ne 0 ]] || [[ $install != *" libsdl2-dev "* ]]; then
    fail "root asking for the game's set: apt-get was not asked for it: $install"
fi
for other in emscripten chromium npm googletest xvfb; do
    [[ " $install " == *" $other "* ]] && fail "the game's set asked for $other: $install"
done

as_user 0 games
status=$?
if [[ $status -eq 0 || -e $bin/apt-get.calls ]] || ! grep -q "the sets: game .*web" "$bin/out"; then
    fail "an unknown set: status $status"
fi

[[ $failed -eq 0 ]] && echo "ok"
exit $failed

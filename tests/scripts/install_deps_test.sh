#!/usr/bin/env bash
# scripts/install-deps.sh run by a user who is not root, on a machine without sudo and missing a
# package: one line says what to do, and nothing is tried. The machine is stood in for by a PATH of
# fakes: dpkg-query finds nothing installed, id answers a user's id, and there is no sudo or apt-get.
#
# Usage: install_deps_test.sh PATH_OF_INSTALL_DEPS
set -uo pipefail
script=$1
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT

printf '#!/bin/sh\nexit 1\n' >"$bin/dpkg-query"
printf '#!/bin/sh\necho 1000\n' >"$bin/id"
chmod +x "$bin/dpkg-query" "$bin/id"
ln -s "$(command -v grep)" "$bin/grep"

PATH=$bin "$BASH" "$script" >"$bin/out" 2>&1
status=$?
lines=$(wc -l <"$bin/out")
if [[ $status -ne 0 && $lines -eq 1 ]] && grep -q "root" "$bin/out" && grep -q "sudo" "$bin/out" &&
    ! grep -q "command not found" "$bin/out"; then
    echo "ok: $(cat "$bin/out")"
    exit 0
fi
echo "FAILED: status $status, $lines lines:"
cat "$bin/out"
exit 1

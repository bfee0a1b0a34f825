#!/usr/bin/env bash
# The names CTest lists: each case of a table is named after its row or its place in the table, never
# after the bytes of its parameter (addresses and uninitialised padding change from build to build).
#
# Usage: test_names_test.sh PATH_OF_CTEST BUILD_DIR
set -uo pipefail
names=$("$1" -N --test-dir "$2") || exit 1
bad=$(grep -E 'byte object|GetParam|[^[:print:]]' <<<"$names")
if [[ -n $bad ]]; then
    echo "FAILED: $(wc -l <<<"$bad") names show what is not a name, such as:"
    head -n 5 <<<"$bad"
    exit 1
fi
echo "ok: $(grep -c 'Test *#' <<<"$names") names, all readable"

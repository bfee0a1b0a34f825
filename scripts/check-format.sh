#!/usr/bin/env bash
# Fails when a tracked C++ file is not as `make format` (clang-format, Debian's version 14, with the
# repository's .clang-format) would write it, and names each one with the first lines it would change.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check-format: clang-format is not installed (scripts/install-deps.sh test)" >&2; exit 1; }
status=0
while IFS= read -r file; do
    if ! diff=$(clang-format --style=file "$file" | diff -u "$file" - | head -n 12); then
        echo "$file is not formatted (make format):"
        echo "$diff"
        status=1
    fi
done < <(git ls-files '*.h' '*.cpp')
[ $status -eq 0 ] && echo "Every C++ file is formatted."
exit $status

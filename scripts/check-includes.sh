#!/usr/bin/env bash
# Fails when a folder includes one that is not below it in the folder order of CONVENTIONS.md.
# The order also rules out cycles: a folder can never reach back up to one that includes it.
set -euo pipefail
cd "$(dirname "$0")/.."

# Bottom first. A folder may include itself and the folders before it.
order=(platform cards services money_view seats table shell scene app)
# The backends implement platform/ interfaces and may draw cards from their codes; nothing but
# app/, the tests and the fuzz targets include them.
backends=(platform/desktop platform/sdl platform/web)
backend_may_include=(platform cards)

rank_of() {
    local i
    for i in "${!order[@]}"; do
        [ "${order[$i]}" = "$1" ] && { echo "$i"; return; }
    done
    echo -1
}

# The folder a path belongs to, as the rules know it: a backend, or the top folder.
folder_of() {
    local path=$1 backend
    for backend in "${backends[@]}"; do
        [[ $path == "$backend"/* ]] && { echo "$backend"; return; }
    done
    echo "${path%%/*}"
}

is_backend() {
    local b
    for b in "${backends[@]}"; do [ "$b" = "$1" ] && return 0; done
    return 1
}

allowed() { # from-folder to-folder
    local from=$1 to=$2 f
    [ "$from" = "$to" ] && return 0
    if is_backend "$from"; then
        for f in "${backend_may_include[@]}"; do [ "$f" = "$to" ] && return 0; done
        return 1
    fi
    is_backend "$to" && { [ "$from" = app ]; return; }
    local a b
    a=$(rank_of "$from") b=$(rank_of "$to")
    [ "$a" -ge 0 ] && [ "$b" -ge 0 ] && [ "$b" -le "$a" ]
}

status=0
while IFS=: read -r file line text; do
    from=$(folder_of "$file")
    case $from in tests | bench | fuzz) continue ;; esac
    target=${text#*\"}
    target=${target%%\"*}
    to=$(folder_of "$target")
    if ! allowed "$from" "$to"; then
        echo "$file:$line: $from/ may not include $target (see the folder order in CONVENTIONS.md)"
        status=1
    fi
done < <(git ls-files '*.h' '*.cpp' | xargs grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]*/')

[ $status -eq 0 ] && echo "Includes follow the folder order."
exit $status

#!/usr/bin/env bash
# Two poker-sim started together on one fresh data directory: both make their files (the store,
# the local leaderboard, the hand history) without either giving up on them, round after round.
#
# Usage: two_sims_test.sh PATH_OF_POKER_SIM
set -uo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 PATH_OF_POKER_SIM" >&2
    exit 2
fi
readonly sim=$1
readonly rounds=20

work=$(mktemp -d)
readonly work
trap 'rm -rf -- "$work"' EXIT
failures=0

for ((round = 1; round <= rounds; round++)); do
    data=$work/data-$round
    # Both wait to open one FIFO for reading, which they may once it has a writer, so they start
    # on the new directory at the same moment.
    mkfifo "$work/go-$round"
    "$sim" --hands 2 --seed "$round" --data-dir "$data" <"$work/go-$round" >/dev/null 2>"$work/first-$round" &
    first=$!
    "$sim" --hands 2 --seed "$round" --data-dir "$data" <"$work/go-$round" >/dev/null 2>"$work/second-$round" &
    second=$!
    sleep 0.1
    exec 3<>"$work/go-$round"
    for which in first second; do
        pid=${!which}
        status=0
        wait "$pid" || status=$?
        if [[ $status -ne 0 ]] || [[ -s $work/$which-$round ]]; then
            echo "FAIL: round $round, the $which run ended $status saying:" >&2
            sed 's/^/    /' "$work/$which-$round" >&2
            failures=$((failures + 1))
        fi
    done
    exec 3>&-
done

[[ $failures -eq 0 ]] && echo "ok: $rounds rounds of two runs on one new data directory, not a word from either"
exit $((failures > 0))

#!/usr/bin/env bash
# poker-sim plays unwatched: it passes the frames in which nothing is due without running them, and
# its animations land at their end without being stepped. With --every-frame it runs every frame and
# steps every animation, as the window does. The same seed must play the same game either way: the
# same summary (but for the wall time and the rate), the same CSV rows and the same debug log, hand
# for hand, at the default 1/60 s and at a coarser step, with the human's answers drawn at random
# (out-of-money paths, hands left unfinished) or raising at every turn (chips flying over chips
# still in flight), and the rules checked after every frame.
#
# Usage: sim_every_frame_test.sh PATH_OF_POKER_SIM
set -uo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 PATH_OF_POKER_SIM" >&2
    exit 2
fi
readonly sim=$1

work=$(mktemp -d)
readonly work
trap 'rm -rf -- "$work"' EXIT
failures=0

# Plays with the arguments after the run's name into $work/NAME.{summary,csv,log}.
play() {
    local name=$1
    shift
    POKER_SIM_LOG=1 "$sim" --data-dir "$work/$name" --csv "$work/$name.csv" "$@" \
        >"$work/$name.out" 2>"$work/$name.log"
    local status=$?
    grep -Ev '^(wall time|hands per second) ' "$work/$name.out" >"$work/$name.summary"
    return $status
}

for step in 0.0166667 0.1; do
    for players in 2 6; do
      for policy in random raise; do
        what="step $step, $players players, policy $policy"
        common=(--hands 150 --players "$players" --policy "$policy" --check --seed "7$players" --step "$step")
        if ! play skipping "${common[@]}" || ! play every "${common[@]}" --every-frame; then
            echo "FAIL: a run at $what did not finish" >&2
            cat "$work/skipping.log" "$work/every.log" | grep -v '^\[' | tail -5 >&2
            failures=$((failures + 1))
            continue
        fi
        for part in summary csv log; do
            if ! cmp -s "$work/skipping.$part" "$work/every.$part"; then
                echo "FAIL: $what: the $part differs when every frame runs" >&2
                diff "$work/skipping.$part" "$work/every.$part" | head -6 >&2
                failures=$((failures + 1))
            fi
        done
        if ! grep -Eq '^hands played +150$' "$work/skipping.summary"; then
            echo "FAIL: $what: not 150 hands" >&2
            failures=$((failures + 1))
        fi
      done
    done
done

[[ $failures -eq 0 ]] && echo "ok: the same game unwatched as with every frame and animation stepped"
exit $((failures > 0))

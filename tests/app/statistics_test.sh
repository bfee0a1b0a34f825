#!/usr/bin/env bash
# The statistics poker-sim counts from the hands it kept equal those worked out here, apart from the
# game, from its per-hand log and its CSV rows: a seeded thousand hands, the human's answers drawn at
# random (raises, all-ins, folds, hands left mid-way).
#
# Usage: statistics_test.sh PATH_OF_POKER_SIM
set -uo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 PATH_OF_POKER_SIM" >&2
    exit 2
fi
readonly sim=$1

work=$(mktemp -d)
readonly work
trap 'rm -rf -- "$work"' EXIT

POKER_SIM_LOG=1 "$sim" --hands 1000 --seed 2027 --policy random --data-dir "$work/data" --csv "$work/rows.csv" \
    >"$work/summary" 2>"$work/log" || { echo "poker-sim failed"; cat "$work/summary"; exit 1; }
game=$(sed -n 's/^statistics \{1,\}//p' "$work/summary")

# From the log: the human ("Bạn") put money in before the flop by choice (the two stakes that open
# the actions aside), raised before it, and what each hand paid the human less what it put in.
from_log=$(grep -o 'Hand [0-9]*: .*' "$work/log" | awk '
function amount(entry,   n) { n = split(entry, words, " "); return words[n] + 0 }
{
    played++
    actions = $0; sub(/.* actions \[/, "", actions); sub(/\] (winners|left by) .*/, "", actions)
    n = split(actions, entry, ", ")
    street = 0; voluntary = 0; raised = 0
    for (i = 1; i <= n; i++) {
        if (entry[i] == "flop" || entry[i] == "turn" || entry[i] == "river") { street++; continue }
        if (index(entry[i], "Bạn ") != 1) continue
        net -= amount(entry[i])
        if (street > 0 || i <= 2) continue
        if (index(entry[i], "Bạn Tố + ") == 1) raised = 1
        if (index(entry[i], "Bạn Tố + ") == 1 || index(entry[i], "Bạn Tất Tay ") == 1 ||
            (index(entry[i], "Bạn Theo ") == 1 && amount(entry[i]) > 0)) voluntary = 1
    }
    vpip += voluntary; pfr += raised
    refunds = $0; sub(/.* refunds \[/, "", refunds); sub(/\].*/, "", refunds)
    n = split(refunds, entry, ", ")
    for (i = 1; i <= n; i++) if (index(entry[i], "Bạn ") == 1) net += amount(entry[i])
    if ($0 ~ / winners \[/) {
        winners = $0; sub(/.* winners \[/, "", winners); sub(/\].*/, "", winners)
        n = split(winners, entry, ", ")
        share = $0; sub(/.* share /, "", share)
        for (i = 1; i <= n; i++) if (entry[i] == "Bạn") net += share
    }
}
END { printf "%d %d %d %d", played, vpip, pfr, net }')

# From the rows: hands won, won at a showdown, the largest pot won and the best hand won with.
from_rows=$(awk -F, 'NR > 1 && $6 == 1 {
    won++
    if ($3 > pot) pot = $3
    if ($5 >= 0) { showdown++; if ($5 > best) best = $5 }
}
BEGIN { best = -1 }
END { printf "%d %d %d %d", won, showdown, pot, best }' "$work/rows.csv")

read -r played vpip pfr net <<<"$from_log"
read -r won showdown pot best <<<"$from_rows"
expected="played $played won $won showdown $showdown vpip $vpip pfr $pfr biggest-pot $pot best-hand $best net $net"
if [[ "$game" != "$expected" ]]; then
    echo "the game counts:  $game"
    echo "the log and rows: $expected"
    exit 1
fi
echo "statistics agree: $game"

#!/usr/bin/env bash
# poker-sim's account of every hand, checked by hand_audit (an evaluator and payout rules of its own):
# first that the audit refuses a tie that paid a short all-in what nobody matched, then over runs at
# every player count, several bet levels and each of the human's policies, ties and all-ins among
# them, that no hand breaks a rule, and that the runs held ties between unequal contributions and
# hands left mid-way for the rules to be tried on.
#
# Usage: hand_audit_test.sh PATH_OF_POKER_SIM PATH_OF_HAND_AUDIT [HANDS_PER_RUN]
set -uo pipefail

if [[ $# -lt 2 || $# -gt 3 ]]; then
    echo "usage: $0 PATH_OF_POKER_SIM PATH_OF_HAND_AUDIT [HANDS_PER_RUN]" >&2
    exit 2
fi
readonly sim=$1 audit=$2 hands=${3:-1500}

work=$(mktemp -d)
readonly work
trap 'rm -rf -- "$work"' EXIT
failures=0

# The short all-in's tie as the game once paid it: an equal half of a pot the other winner had
# mostly filled alone.
cat >"$work/unmatched.log" <<'LOG'
Hand 79: [Bạn 5r 2c] [thanbai 2t 5c] board [14b 14c 13r 9t 7b] actions [thanbai Tố + 10, Bạn Tố + 20, thanbai Theo 10, Bạn Tố + 7190, thanbai Tất Tay 980] winners [Bạn, thanbai] pot 8210 refunds [] share 4105
LOG
printf 'hand,balance,pot,winners,category,human_won,left\n1,4105,8210,2,1,1,0\n' >"$work/unmatched.csv"
if "$audit" "$work/unmatched.log" "$work/unmatched.csv" >"$work/unmatched.out"; then
    echo "FAIL: the audit passed a tie that paid chips nobody matched" >&2
    failures=$((failures + 1))
elif ! grep -q "^fault: the winner Bạn lost 3105" "$work/unmatched.out"; then
    echo "FAIL: the audit refused the unmatched tie for another reason:" >&2
    cat "$work/unmatched.out" >&2
    failures=$((failures + 1))
fi

unequal=0
left=0
seen=0
# players, bet level, policy
for run in "2 0 random" "3 1 raise" "4 2 random" "5 3 follow" "6 0 random" "6 4 fold" "6 5 raise"; do
    read -r players level policy <<<"$run"
    name="$players-$level-$policy"
    if ! POKER_SIM_LOG=1 "$sim" --hands "$hands" --check --players "$players" --bet-level "$level" --policy "$policy" \
        --seed "$players$level" --step 0.1 --data-dir "$work/$name" --csv "$work/$name.csv" \
        >"$work/$name.out" 2>"$work/$name.log"; then
        echo "FAIL: poker-sim $name did not finish" >&2
        grep -v '^Hand ' "$work/$name.log" | tail -3 >&2
        failures=$((failures + 1))
        continue
    fi
    if ! "$audit" "$work/$name.log" "$work/$name.csv" >"$work/$name.audit"; then
        echo "FAIL: the hands of poker-sim $name break the rules:" >&2
        head -20 "$work/$name.audit" >&2
        failures=$((failures + 1))
        continue
    fi
    echo "$name: $(tr '\n' ' ' <"$work/$name.audit")"
    seen=$((seen + $(sed -n 's/^hands \([0-9]*\),.*/\1/p' "$work/$name.audit")))
    unequal=$((unequal + $(sed -n 's/.*with unequal winning contributions \([0-9]*\),.*/\1/p' "$work/$name.audit")))
    left=$((left + $(sed -n 's/^hands [0-9]*, left \([0-9]*\),.*/\1/p' "$work/$name.audit")))
done

echo "audited $seen hands: $unequal ties between unequal contributions, $left hands left mid-way"
if [[ $unequal -eq 0 || $left -eq 0 ]]; then
    echo "FAIL: the runs held no tie between unequal contributions or no hand left mid-way" >&2
    failures=$((failures + 1))
fi
[[ $failures -eq 0 ]] && echo "ok: no seat paid chips nobody matched"
exit $((failures > 0))

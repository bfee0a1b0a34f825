#!/usr/bin/env bash
# What the two programs make of their command lines. Every number is read whole or refused: a refused
# command line prints one line naming the flag and why, then the usage line, and exits 2 before
# anything runs, in both programs. poker-sim
# plays at a thousand frames a second (its stall limit counts game time, not frames), and a CSV file
# it cannot write fails the run with a line saying so.
#
# Usage: flags_test.sh PATH_OF_POKER PATH_OF_POKER_SIM
set -uo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 PATH_OF_POKER PATH_OF_POKER_SIM" >&2
    exit 2
fi
readonly poker=$1
readonly sim=$2

work=$(mktemp -d)
readonly work
trap 'rm -rf -- "$work"' EXIT
failures=0
# A command line taken by mistake must not reach the player's own data directory.
export HOME=$work/home
unset POKER_DATA_DIR XDG_DATA_HOME

fail() {
    echo "FAIL: $*" >&2
    sed 's/^/    /' "$work/err" >&2
    failures=$((failures + 1))
}

# The program refuses the arguments after it with a line naming the first of them, its usage line
# and status 2.
refused() {
    local program=$1
    shift
    local name
    name=$(basename "$program")
    "$program" "$@" >"$work/out" 2>"$work/err"
    local status=$?
    if [[ $status -ne 2 ]] || ! grep -q "^usage: $name " "$work/err"; then
        fail "$name $* ended with status $status, not the usage line and 2"
    elif [[ $(head -n 1 "$work/err") != "$name: $1"?* ]]; then
        fail "$name $* did not begin with a line naming $1"
    fi
}

for args in "--step 1/10" "--step 0.1abc" "--step .1x" "--step 0x1p-3" "--step 0.0005" "--step 2" "--step nan" \
    "--step inf" "--step -0.1" "--hands 1e3" "--hands 10." "--seed 1.5" "--bet-level 1x" "--speed 3" "--speed 0" \
    "--speed 4x"; do
    # shellcheck disable=SC2086 # each case is a list of arguments
    refused "$sim" $args
done
refused "$sim" --step ""
refused "$sim" --hands ""
refused "$sim" --data-dir ""
refused "$sim" --csv ""
refused "$poker" --data-dir ""
refused "$poker" --seed ""
refused "$poker" --frames 1.5
for program in "$poker" "$sim"; do
    refused "$program" --ad-fill-rate 1e-45
    refused "$program" --sign-in maybe
    refused "$program" --leaderboard-id
    refused "$program" --no-such-flag
    expected="$(basename "$program"): --ad-fill-rate 1e-45: too close to 0 for a float"
    "$program" --ad-fill-rate 1e-45 2>&1 >/dev/null | head -n 1 >"$work/err"
    [[ $(cat "$work/err") == "$expected" ]] || fail "$(basename "$program") did not say: $expected"
done

# A thousand frames a second still finds every hand's end well inside the ten minutes of game time.
if ! "$sim" --hands 2 --step 0.001 --seed 3 --data-dir "$work/fine" >"$work/out" 2>"$work/err" ||
    ! grep -Eq '^hands played +2$' "$work/out"; then
    cp "$work/out" "$work/err"
    fail "poker-sim --step 0.001 did not play its two hands"
fi

# The same seed plays the same hands at every speed; only the simulated real time is shorter.
for speed in 1 4; do
    "$sim" --hands 5 --seed 3 --speed "$speed" --csv "$work/speed$speed.csv" --data-dir "$work/speed$speed" \
        >"$work/out" 2>"$work/err" || fail "poker-sim --speed $speed ended with status $?"
done
cmp -s "$work/speed1.csv" "$work/speed4.csv" || fail "poker-sim played other hands at --speed 4 than at --speed 1"

# A CSV file that cannot take the rows fails the run, and says which file.
"$sim" --hands 2 --seed 3 --csv /dev/full --data-dir "$work/full" >"$work/out" 2>"$work/err"
status=$?
if [[ $status -eq 0 ]] || ! grep -q "^poker-sim: .*/dev/full" "$work/err"; then
    fail "poker-sim --csv /dev/full ended with status $status"
fi

[[ $failures -eq 0 ]] && echo "ok: every command line read as it should be"
exit $((failures > 0))

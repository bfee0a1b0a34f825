#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a bounded time.
#
#   scripts/fuzz.sh                     every target, 9 s each (what `make test` runs)
#   scripts/fuzz.sh -t 600              every target, 10 minutes each (`make fuzz-long`)
#   scripts/fuzz.sh -t 3600 http        one target for an hour
#   scripts/fuzz.sh -r FILE picture     replays one saved input through a target
#
# Seeds come from fuzz/corpus/<target>; what a run learns is kept in build-fuzz/corpus/<target>
# for the next run, and a finding is saved in build-fuzz/findings/<target>/ and fails the script.
set -euo pipefail

seconds=9
replay=""
while getopts "t:r:" option; do
  case $option in
    t) seconds=$OPTARG ;;
    r) replay=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))

root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
cmake -S "$root" -B "$build" -DPOKER_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(card_rules json cross_promotion stored_values picture http)
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

for target in "${targets[@]}"; do
  program=$build/fuzz/fuzz_$target
  if [ -n "$replay" ]; then
    "$program" "$replay"
    continue
  fi
  corpus=$build/corpus/$target findings=$build/findings/$target
  mkdir -p "$corpus" "$findings"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$findings/")
  [ -f "$root/fuzz/$target.dict" ] && options+=(-dict="$root/fuzz/$target.dict")
  seeds=()
  [ -d "$root/fuzz/corpus/$target" ] && seeds+=("$root/fuzz/corpus/$target")
  echo "== fuzz_$target for ${seconds}s"
  if ! "$program" "${options[@]}" "$corpus" "${seeds[@]}" >"$build/fuzz_$target.log" 2>&1; then
    tail -n 60 "$build/fuzz_$target.log"
    echo "fuzz_$target found a fault; the input is in $findings/ (replay: scripts/fuzz.sh -r FILE $target)" >&2
    exit 1
  fi
  grep -E '^stat::(number_of_executed_units|new_units_added)' "$build/fuzz_$target.log" | tr '\n' ' '
  echo
done

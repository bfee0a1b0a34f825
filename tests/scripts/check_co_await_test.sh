#!/usr/bin/env bash
# scripts/check-co-await.sh against one small source per case: which operands it refuses.
set -uo pipefail
check=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

cases=0
failures=0
# expect (refused|allowed), what, source
expect() {
    local want=$1 what=$2 source=$3 got
    cases=$((cases + 1))
    printf '%s\n' "$source" >"$dir/case.cpp"
    if bash "$check" "$dir/case.cpp" >/dev/null; then got=allowed; else got=refused; fi
    if [ "$got" != "$want" ]; then
        echo "FAILED: $what: $got, expected $want"
        failures=$((failures + 1))
    fi
}

expect refused "a capturing lambda" 'co_await WaitUntil([label] { return label.empty(); });'
expect refused "a lambda on the next line" $'co_await WaitFor<int>(\n    [&](std::function<void(int)> done) { done(1); });'
expect refused "a lambda inside a condition" 'if (co_await WaitUntil([x] { return x; })) { Go(); }'
expect refused "a braced temporary" 'co_await Show(Result{name, 3});'
expect refused "a braced argument" 'bool landed = co_await Tween::Move(card, {5, 5, 0}, 0.5f);'
expect refused "a lambda coroutine awaited at once" 'co_await [probe]() -> Sequence { co_return; }();'
expect refused "a code example in a comment" $'// For example:\n//     co_await WaitUntil([seat] { return seat->done; });'
expect refused "a backtick example in a comment" '// `co_await WaitFor<T>([](auto done) { done(1); })` starts the work'
expect allowed "a wait" 'co_await Wait(0.5f);'
expect allowed "a named condition" $'const auto opened = [&] { return gate; };\nco_await WaitUntil(opened);'
expect allowed "a block after the awaited condition" 'if (co_await Ask()) { Go(); } else { Stop(); }'
expect allowed "a subscript" 'co_await DownloadText(urls[0] + "/z/");'
expect allowed "brackets and braces in a string" 'co_await DownloadText("[{x}]");'
expect allowed "an operand ending at a comma" 'Use(co_await Ask(), [x] { return x; });'
expect allowed "an operator co_await" 'Awaiter operator co_await() const { return Awaiter{id_}; }'
expect allowed "prose in a comment" '// never write a lambda inside a `co_await` operand { like this'
expect allowed "digit separators and raw strings" $'Micros t{1\'000\'000}; auto s = R"(x")";\nco_await Wait(1);'

echo "$((cases - failures)) passed, $failures failed"
[ $failures -eq 0 ]

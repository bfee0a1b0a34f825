#!/usr/bin/env bash
# The game's window on a real X server (Xvfb), driven by real X input events: a click on "Chia bài"
# deals again exactly once, and Escape closes the game with status 0.
#
# Usage: window_xvfb_test.sh PATH_OF_POKER
# It starts its own Xvfb through xvfb-run and runs itself again on that display with --on-display.
set -euo pipefail

readonly screen="-screen 0 1280x720x24"

if [[ $# -eq 1 && $1 != --on-display ]]; then
    exec xvfb-run -a -s "$screen" bash "$0" --on-display "$1"
fi
if [[ $# -ne 2 || $1 != --on-display ]]; then
    echo "usage: $0 PATH_OF_POKER" >&2
    exit 2
fi
readonly poker=$2

# Generous: the sanitizer build is slower, and the rest of the tests may be loading the machine.
readonly window_seconds=60
readonly effect_seconds=60
readonly exit_seconds=30

work=$(mktemp -d)
readonly work
pid=

# True once poker has ended, polling for at most this many seconds.
ended_within() {
    for ((i = 0; i < $1 * 5; i++)); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.2
    done
    ! kill -0 "$pid" 2>/dev/null
}

cleanup() {
    if [[ -n $pid ]]; then
        kill -TERM "$pid" 2>/dev/null || true
        ended_within 10 || kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf -- "$work"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
    echo "FAIL: $*" >&2
    echo "--- poker.log" >&2
    cat -- "$work/data/poker.log" >&2 2>/dev/null || true
    echo "--- poker's stderr" >&2
    cat -- "$work/stderr" >&2 2>/dev/null || true
    exit 1
}

# How many deals the button has made, as poker.log tells.
dealt_again() {
    if [[ -f $work/data/poker.log ]]; then
        grep -c -x -F -- 'DealDemo: dealt again' "$work/data/poker.log" || true
    else
        echo 0
    fi
}

# The software renderer keeps GL drivers out of the way. SDL unloads libX11 when the window
# closes, and with it the only pointers to what the X libraries still hold, which LeakSanitizer
# then reports (kept loaded, they report nothing); the game's own leaks are checked by the window
# tests on SDL's dummy driver, so leak checking is off here while the other sanitizer checks stay on.
SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$poker" --data-dir "$work/data" --seed 11 >"$work/stdout" 2>"$work/stderr" &
pid=$!

window=$(timeout "$window_seconds" xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) ||
    fail "no visible window of poker within ${window_seconds}s"
[[ $window =~ ^[0-9]+$ ]] || fail "xdotool found no window id: '$window'"

geometry=$(timeout 10 xdotool getwindowgeometry --shell "$window") || fail "no geometry for window $window"
[[ $geometry =~ WIDTH=([0-9]+) ]] || fail "no width in: $geometry"
width=${BASH_REMATCH[1]}
[[ $geometry =~ HEIGHT=([0-9]+) ]] || fail "no height in: $geometry"
height=${BASH_REMATCH[1]}

# The scene is laid out on a 540 × 960 logical screen whose camera shows 5 world units above and
# below the centre (96 pixels a unit, origin at 270, 480); "Chia bài" is centred at (1.85, 4.62).
# The window scales that screen to fit, keeping its shape, and centres it.
read -r click_x click_y < <(awk -v w="$width" -v h="$height" 'BEGIN {
    scale = w / 540 < h / 960 ? w / 540 : h / 960
    x = (w - 540 * scale) / 2 + (270 + 1.85 * 96) * scale
    y = (h - 960 * scale) / 2 + (480 - 4.62 * 96) * scale
    printf "%d %d\n", x, y
}')

timeout 10 xdotool mousemove --window "$window" "$click_x" "$click_y" click 1 ||
    fail "xdotool could not click at $click_x,$click_y in window $window (${width}x${height})"

for ((i = 0; i < effect_seconds * 5 && $(dealt_again) == 0; i++)); do
    kill -0 "$pid" 2>/dev/null || fail "poker ended before the click dealt again"
    sleep 0.2
done
[[ $(dealt_again) -ne 0 ]] ||
    fail "the click at $click_x,$click_y in a ${width}x${height} window did not deal again within ${effect_seconds}s"

timeout 10 xdotool windowfocus --sync "$window" key Escape || fail "xdotool could not press Escape in window $window"

ended_within "$exit_seconds" || fail "Escape did not close poker within ${exit_seconds}s"
status=0
wait "$pid" || status=$?
pid=
[[ $status -eq 0 ]] || fail "poker exited with status $status"

[[ $(dealt_again) -eq 1 ]] || fail "one click dealt $(dealt_again) times"
echo "PASS: the click dealt again once and Escape closed the window"

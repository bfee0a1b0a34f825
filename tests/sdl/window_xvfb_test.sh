#!/usr/bin/env bash
# The game's window on a real X server (Xvfb), driven by real X input events, as a player would: "Chơi
# ngay", "Vào bàn", "Chia bài", then "Theo" on the betting panel each time it asks until the hand is
# paid out (poker.log has its line), Escape for the pause panel, "Về màn hình chính", Escape for the
# quit question, and "Có", which quits with status 0. Had any input missed, the game would not end.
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
readonly exit_seconds=30
readonly hand_seconds=180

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

# The software renderer keeps GL drivers out of the way. SDL unloads libX11 when the window
# closes, and with it the only pointers to what the X libraries still hold, which LeakSanitizer
# then reports (kept loaded, they report nothing); the game's own leaks are checked by the window
# tests on SDL's dummy driver, so leak checking is off here while the other sanitizer checks stay on.
SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$poker" --data-dir "$work/data" --seed 11 --offline >"$work/stdout" 2>"$work/stderr" &
pid=$!

window=$(timeout "$window_seconds" xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) ||
    fail "no visible window of poker within ${window_seconds}s"
[[ $window =~ ^[0-9]+$ ]] || fail "xdotool found no window id: '$window'"

geometry=$(timeout 10 xdotool getwindowgeometry --shell "$window") || fail "no geometry for window $window"
[[ $geometry =~ WIDTH=([0-9]+) ]] || fail "no width in: $geometry"
width=${BASH_REMATCH[1]}
[[ $geometry =~ HEIGHT=([0-9]+) ]] || fail "no height in: $geometry"
height=${BASH_REMATCH[1]}

# The screens are laid out on a 1280 × 720 logical screen, 10 layout units high (72 pixels a unit,
# origin at the centre, y up). The window scales that screen to fit, keeping its shape, and centres it.
# A second apart, as a person would: two Escapes inside one frame would be one press of Back.
click_at() { # layout x, layout y, what it is
    local x y
    read -r x y < <(awk -v w="$width" -v h="$height" -v ux="$1" -v uy="$2" 'BEGIN {
        scale = w / 1280 < h / 720 ? w / 1280 : h / 720
        printf "%d %d\n", (w - 1280 * scale) / 2 + (640 + ux * 72) * scale, (h - 720 * scale) / 2 + (360 - uy * 72) * scale
    }')
    timeout 10 xdotool mousemove --window "$window" "$x" "$y" click 1 ||
        fail "xdotool could not click $3 at $x,$y in window $window (${width}x${height})"
    sleep 1
}
press_escape() {
    timeout 10 xdotool windowfocus --sync "$window" key Escape || fail "xdotool could not press Escape in window $window"
    sleep 1
}

# How many hands poker.log says were paid out.
hands_played() {
    grep -c '^Hand [0-9]*:' "$work/data/poker.log" 2>/dev/null || true
}

sleep 2 # the first frames
click_at 0 -0.6 '"Chơi ngay"'
click_at 1.6 -2.55 '"Vào bàn"'
click_at -6.0 -4.3 '"Chia bài"'
# "Theo" lies where nothing else is while the panel is closed, so tapping it while the bots play is harmless.
for ((i = 0; i < hand_seconds && $(hands_played) == 0; i++)); do
    kill -0 "$pid" 2>/dev/null || fail "poker ended during the hand"
    click_at 5.9 -4.12 '"Theo"'
done
[[ $(hands_played) -eq 1 ]] || fail "the hand was not paid out within ${hand_seconds}s of following"
press_escape
click_at 0 -1.0 '"Về màn hình chính"'
press_escape
click_at -1.5 -0.6 '"Có"'

ended_within "$exit_seconds" || fail "the clicks and keys did not quit poker within ${exit_seconds}s"
status=0
wait "$pid" || status=$?
pid=
[[ $status -eq 0 ]] || fail "poker exited with status $status"
echo "PASS: a hand played by mouse to its payout, then home and quit"

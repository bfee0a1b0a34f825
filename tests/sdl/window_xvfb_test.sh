#!/usr/bin/env bash
# The game's window on a real X server (Xvfb), driven by real X input events, as a player would, each
# step waiting on the state file the game writes (--state-file), never on a fixed sleep: "Chơi ngay",
# "Vào bàn", Enter to deal, then the betting panel by mouse ("Theo") and by key (C) in turn until the
# hand is paid out; Space for a second hand, folded with F; more hands, each folded, until one ends
# under a full-screen ad (the ads keep 130 s of real time between them), whose "Đóng" leaves the
# hand's result line on the table naming the winner of the log's account; Escape for the pause panel,
# "Lịch sử ván", which lists that hand first, Escape back to the pause panel, "Về màn hình chính",
# Escape for the quit question, "Có", which quits with status 0. A second run on the same data
# directory must start with the balance the first one stored; there a hand is dealt, the human goes
# all-in (A) and the window is closed at once (SIGTERM, which SDL turns into a quit), and a third run
# must start with more than the all-in left. Screenshots (xwd) go to SHOTS_DIR.
#
# Usage: window_xvfb_test.sh PATH_OF_POKER [SHOTS_DIR]  (default: window-shots under the current
# directory, which under ctest is the build tree). It starts its own Xvfb through xvfb-run and runs itself again on that display with --on-display.
set -euo pipefail

readonly screen="-screen 0 1280x720x24"

if [[ ($# -eq 1 || $# -eq 2) && $1 != --on-display ]]; then
    exec xvfb-run -a -s "$screen" bash "$0" --on-display "$1" "$(realpath -m -- "${2:-window-shots}")"
fi
if [[ $# -ne 3 || $1 != --on-display ]]; then
    echo "usage: $0 PATH_OF_POKER [SHOTS_DIR]" >&2
    exit 2
fi
readonly poker=$2
readonly shots=$3
mkdir -p -- "$shots"

# Generous: the sanitizer build is slower, and the rest of the tests may be loading the machine.
readonly wait_seconds=60
readonly exit_seconds=30
readonly hand_seconds=180

work=$(mktemp -d)
readonly work
readonly state="$work/state.json"
pid=
server_pid=

# True once poker has ended, polling for at most this many seconds.
ended_within() {
    for ((i = 0; i < $1 * 5; i++)); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.2
    done
    ! kill -0 "$pid" 2>/dev/null
}

cleanup() {
    if [[ -n $server_pid ]]; then
        kill -KILL "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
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
    echo "--- state: $(cat -- "$state" 2>/dev/null || true)" >&2
    echo "--- poker.log" >&2
    cat -- "$work/data/poker.log" >&2 2>/dev/null || true
    echo "--- poker's stderr" >&2
    cat -- "$work/stderr" >&2 2>/dev/null || true
    exit 1
}

# One member of the state file: a number, true/false, or the panels' list as it is written.
field() {
    local text
    text=$(cat -- "$state" 2>/dev/null) || return 1
    case $1 in
    panels) [[ $text =~ \"panels\":\[([^]]*)\] ]] ;;
    *) [[ $text =~ \"$1\":([-0-9a-z]+) ]] ;;
    esac && echo "${BASH_REMATCH[1]}"
}
showing() { [[ $(field panels) == *\"$1\"* ]]; }
# A text member of the state file ("result"), or the first line of a list of texts ("history").
text_field() {
    local text
    text=$(cat -- "$state" 2>/dev/null) || return 1
    [[ $text =~ \"$1\":\[?\"([^\"]*)\" ]] && echo "${BASH_REMATCH[1]}"
}
hidden() { ! showing "$1"; }
# Whether the services' screen (an ad) is over the game.
screen_up() {
    local text
    text=$(cat -- "$state" 2>/dev/null) || return 1
    [[ $text =~ \"screens\":\[([^]]*)\] ]] && [[ ${BASH_REMATCH[1]} == *\"$1\"* ]]
}
screen_gone() { ! screen_up "$1"; }

# Polls (every 50 ms, at most wait_seconds) until the shell condition holds, poker still running.
wait_for() { # what it is, condition...
    local what=$1
    shift
    for ((i = 0; i < wait_seconds * 20; i++)); do
        if "$@"; then return 0; fi
        kill -0 "$pid" 2>/dev/null || fail "poker ended while waiting for $what"
        sleep 0.05
    done
    fail "no $what within ${wait_seconds}s"
}
is() { [[ $(field "$1") == "$2" ]]; }
shot() { timeout 10 xwd -root -silent -out "$shots/$1.xwd" || fail "xwd could not save $1"; }

start_poker() { # flags instead of --offline
    local network=(--offline)
    (($# > 0)) && network=("$@")
    rm -f -- "$state"
    # The software renderer keeps GL drivers out of the way. SDL unloads libX11 when the window
    # closes, and with it the only pointers to what the X libraries still hold, which LeakSanitizer
    # then reports (kept loaded, they report nothing); the game's own leaks are checked by the window
    # tests on SDL's dummy driver, so leak checking is off here while the other sanitizer checks stay on.
    SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        "$poker" --data-dir "$work/data" --seed 11 "${network[@]}" --ad-simulator --state-file "$state" \
        >>"$work/stdout" 2>>"$work/stderr" &
    pid=$!
    wait_for "start screen in the state file" is panels '"StartPanel"'
    window=$(timeout "$wait_seconds" xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) ||
        fail "no visible window of poker within ${wait_seconds}s"
    [[ $window =~ ^[0-9]+$ ]] || fail "xdotool found no window id: '$window'"
    local geometry
    geometry=$(timeout 10 xdotool getwindowgeometry --shell "$window") || fail "no geometry for window $window"
    [[ $geometry =~ WIDTH=([0-9]+) ]] || fail "no width in: $geometry"
    width=${BASH_REMATCH[1]}
    [[ $geometry =~ HEIGHT=([0-9]+) ]] || fail "no height in: $geometry"
    height=${BASH_REMATCH[1]}
}

# The screens are laid out on a 1280 × 720 logical screen, 10 layout units high (72 pixels a unit,
# origin at the centre, y up). The window scales that screen to fit, keeping its shape, and centres it.
click_at() { # layout x, layout y, what it is
    local x y
    read -r x y < <(awk -v w="$width" -v h="$height" -v ux="$1" -v uy="$2" 'BEGIN {
        scale = w / 1280 < h / 720 ? w / 1280 : h / 720
        printf "%d %d\n", (w - 1280 * scale) / 2 + (640 + ux * 72) * scale, (h - 720 * scale) / 2 + (360 - uy * 72) * scale
    }')
    timeout 10 xdotool mousemove --window "$window" "$x" "$y" click 1 ||
        fail "xdotool could not click $3 at $x,$y in window $window (${width}x${height})"
}
press() { # X key name
    timeout 10 xdotool windowfocus --sync "$window" key "$1" || fail "xdotool could not press $1 in window $window"
}

# Quits from the start screen: Escape asks, "Có" answers.
quit_from_home() {
    press Escape
    wait_for "quit question" showing QuitPanel
    shot "$1-quit"
    click_at -1.55 -0.75 '"Có"'
    ended_within "$exit_seconds" || fail "the clicks and keys did not quit poker within ${exit_seconds}s"
    local status=0
    wait "$pid" || status=$?
    pid=
    [[ $status -eq 0 ]] || fail "poker exited with status $status"
}

panel_or_payout() { is bettingPanel true || is dealButton true; }
panel_closed() { is bettingPanel false; }

# --- First run: a hand followed to its payout, by mouse and by key in turn, then a hand folded.
start_poker
shot 1-start
click_at 0 -0.2 '"Chơi ngay"'
wait_for "options panel" showing ChooseOptionPanel
shot 2-options
click_at 1.65 -3.3 '"Vào bàn"'
wait_for "deal button" is dealButton true
shot 3-table
hand=$(field hand)
press Return
wait_for "the hand to begin" is dealButton false
[[ $(field hand) -gt $hand ]] || fail "Enter did not deal a hand"

turns=0
for ((i = 0; i < hand_seconds; i++)); do
    wait_for "the betting panel or the payout" panel_or_payout
    is dealButton true && break
    [[ $turns -eq 0 ]] && shot 4-betting-panel
    if ((turns % 2 == 0)); then click_at 5.0 -3.225 '"Theo"'; else press c; fi
    turns=$((turns + 1))
    wait_for "the panel to close after following" panel_closed
done
is dealButton true || fail "the hand was not paid out after $turns turns"
((turns >= 2)) || fail "the human acted only $turns times; both the mouse and the C key should have followed"
grep -q '^Hand [0-9]*:' "$work/data/poker.log" || fail "poker.log has no payout line"
shot 5-paid-out

hand=$(field hand)
press space
wait_for "the second hand to begin" is dealButton false
[[ $(field hand) -gt $hand ]] || fail "Space did not deal a hand"
wait_for "the betting panel or the payout" panel_or_payout
if is bettingPanel true; then
    press f
    wait_for "the second hand's payout" is dealButton true
fi

# Hands folded until one ends under a full-screen ad: game time stands still under it, so the deal
# button waits for it to close.
payout_or_ad() { is dealButton true || screen_up InterstitialAd; }
panel_payout_or_ad() { is bettingPanel true || payout_or_ad; }
more=0
while ((more < 12)) && ! screen_up InterstitialAd; do
    more=$((more + 1))
    hand=$(field hand)
    press space
    wait_for "hand $((hand + 1)) to begin" is dealButton false
    wait_for "the betting panel, the payout or an ad" panel_payout_or_ad
    if is bettingPanel true; then press f; fi
    wait_for "the payout or an ad" payout_or_ad
done
screen_up InterstitialAd || fail "no full-screen ad after $more more hands"
shot 6-full-screen-ad
played=$(field hand)
click_at 0 -3.5 '"Đóng" of the ad'
wait_for "the ad to close" screen_gone InterstitialAd
shot 7-result-after-the-ad
result=$(text_field result) || fail "no result line after the ad"
[[ -n $result ]] || fail "the result line of hand $played is empty after the ad"
account=$(grep "^Hand $played:" "$work/data/poker.log" | tail -n 1) || fail "poker.log has no account of hand $played"
[[ $account =~ winners\ \[([^]]*)\] ]] || fail "no winners in the account: $account"
winners=${BASH_REMATCH[1]}
if [[ $winners == *", "* ]]; then
    [[ $result == *" hòa"* ]] || fail "hand $played had winners $winners, the result line says: $result"
else
    [[ $result == "$winners thắng "* ]] || fail "hand $played was won by $winners, the result line says: $result"
fi

press Escape
wait_for "pause panel" showing PausedPanel
click_at 0 0.75 '"Lịch sử ván"'
wait_for "the hand history" showing HistoryPanel
shot 8-history
newest=$(text_field history) || fail "the history lists no hand"
[[ $newest == "$played | "* ]] || fail "the history's newest line is not hand $played: $newest"
click_at 0 2.6 "the history's newest line"
wait_for "the newest hand's detail" showing HandPanel
shot 8-hand
press Escape
# Only once the detail's hide transition is over: until then Escape would close it again.
wait_for "the hand's detail to close" hidden HandPanel
showing HistoryPanel || fail "Escape over a hand did not go back to the history"
press Escape
wait_for "the history to close" hidden HistoryPanel
showing PausedPanel || fail "Escape over the history closed more than the history"
click_at 0 -0.75 '"Thống kê"'
wait_for "the statistics" showing StatsPanel
shot 8-statistics
press Escape
wait_for "the statistics to close" hidden StatsPanel
showing PausedPanel || fail "Escape over the statistics closed more than the statistics"

click_at 0 -2.25 '"Về màn hình chính"'
# Only once the pause panel's hide transition is over: until then Escape would close it again.
wait_for "start screen alone" is panels '"StartPanel"'
shot 9-home
balance=$(field balance)
stored=$(field stored)
[[ $balance == "$stored" ]] || fail "home with a balance of $balance but $stored stored"
quit_from_home 10

# --- Second run on the same data directory: the balance comes back.
start_poker
shot 11-second-start
[[ $(field balance) == "$stored" ]] || fail "the second run starts with $(field balance), the first stored $stored"

# The screens by keys alone: Enter on each one's main button, an arrow to move to another button
# and Enter on that one, Escape as Back.
press Return
wait_for "options panel by Enter" showing ChooseOptionPanel
press Down
press Left
shot 12-options-focused
press Return
wait_for "the options closed by the button the arrows reached" is panels '"StartPanel"'
press Return
wait_for "options panel again" showing ChooseOptionPanel
press Escape
wait_for "the options closed by Escape" is panels '"StartPanel"'
press Tab
press Return
wait_for "options panel from the focused start button" showing ChooseOptionPanel

# Closing the window right after going all-in, before the others have matched it, leaves the table:
# the hand is folded and what nobody matched is back in the balance the next run starts with.
press Return
wait_for "deal button" is dealButton true
press Return
wait_for "the betting panel" is bettingPanel true
before=$(field stored)
press a
went_all_in() { [[ $(field stored) -lt $before ]]; }
wait_for "the all-in to be saved" went_all_in
all_in=$(field stored)
kill -TERM "$pid"
ended_within "$exit_seconds" || fail "poker did not close within ${exit_seconds}s of being asked to"
wait "$pid" || true
pid=

# --- Third run: the all-in's unmatched part came back.
start_poker
[[ $(field balance) -gt $all_in ]] ||
    fail "closing the window mid-hand after an all-in stored $(field balance), what was left after the all-in ($all_in)"
quit_from_home 13
# --- Fourth run: the leaderboard on a ranking service on loopback, which is killed after a hand and
# started again after the next: that hand's report waits on the device and arrives once it is back.
readonly server_program=${POKER_SERVER:-$(dirname -- "$poker")/../server/poker-server}
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
readonly board_url="http://127.0.0.1:$port/v1/boards/HighScore"
start_server() {
    "$server_program" --listen "127.0.0.1:$port" --data-dir "$work/boards" >>"$work/server.log" 2>&1 &
    server_pid=$!
    for ((i = 0; i < wait_seconds * 20; i++)); do
        curl -sf "$board_url" >/dev/null && return 0
        sleep 0.05
    done
    fail "the ranking service did not answer on port $port within ${wait_seconds}s: $(cat -- "$work/server.log")"
}
board_shown() { [[ $(cat -- "$state") =~ \"leaderboard\":\[\"([^\"]*)\" ]] && [[ ${BASH_REMATCH[1]} != "Đang tải…" ]]; }
# One hand folded at the first turn; echoes the seat's money after it.
fold_a_hand() {
    local hand
    hand=$(field hand)
    press Return
    wait_for "hand $((hand + 1)) to begin" is dealButton false
    wait_for "the betting panel, the payout or an ad" panel_payout_or_ad
    if is bettingPanel true; then press f; fi
    wait_for "the payout or an ad" payout_or_ad
    if screen_up InterstitialAd; then
        press Escape
        wait_for "the ad to close" screen_gone InterstitialAd
    fi
    wait_for "the deal button" is dealButton true
    field money
}
reported() { grep -q "Ranking: $1 reported to HighScore" "$work/data/poker.log"; }

start_server
start_poker --leaderboard-server "http://127.0.0.1:$port" --sign-in accept
click_at 1.6 -2.0 '"Xếp hạng"'
wait_for "the shared leaderboard" board_shown
shot 14-empty-board
press Escape
wait_for "the leaderboard to close" screen_gone LeaderboardScreen
click_at 0 -0.6 '"Chơi ngay"'
wait_for "options panel" showing ChooseOptionPanel
click_at 1.6 -3.1 '"Vào bàn"'
wait_for "deal button" is dealButton true
first=$(fold_a_hand)
wait_for "the first hand's report to reach the service" reported "$first"
kill -KILL "$server_pid"
wait "$server_pid" 2>/dev/null || true
server_pid=
second=$(fold_a_hand)
waiting() { grep -q "\"HighScore\":$second" "$work/data/ranking.json"; }
wait_for "the second hand's report to wait on the device" waiting
start_server
wait_for "the waiting report to reach the service once it is back" reported "$second"
best=$((first > second ? first : second))
[[ $(curl -sf "$board_url") == *"\"rank\":1,"*"\"score\":$best}"* ]] ||
    fail "the service does not rank the best score, $best, first: $(curl -sf "$board_url")"
press Escape
wait_for "pause panel" showing PausedPanel
click_at 0 -2.25 '"Về màn hình chính"'
wait_for "start screen alone" is panels '"StartPanel"'
click_at 1.6 -2.0 '"Xếp hạng"'
wait_for "the shared leaderboard" board_shown
shot 15-ranked
[[ $(cat -- "$state") =~ \"leaderboard\":\[\"(1\.\ \ [^\"]*\(bạn\))\" ]] ||
    fail "the leaderboard does not show the player first: $(cat -- "$state")"
press Escape
wait_for "the leaderboard to close" screen_gone LeaderboardScreen
quit_from_home 16

echo "PASS: hands by mouse and keys, the screens by keys alone, the result line after the ad, the history, home and quit; the second run starts with the stored $stored; closing mid-hand gives back what nobody matched; the best score reached the ranking service through its absence and is ranked first"

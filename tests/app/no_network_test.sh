#!/usr/bin/env bash
# With nothing set, neither program asks the network for anything. Each runs with its default settings
# in a network namespace of its own (no route out, no resolver it could reach), under strace, which
# records every socket made, every connection and every file opened. An Internet socket (a download,
# or the resolver's query), a look at the resolver's configuration, or a connection to a resolving
# service is a failure. The window runs on SDL's dummy driver for two seconds of frames; poker-sim
# plays its default hundred hands, offline and then with --online.
#
# Usage: no_network_test.sh PATH_OF_POKER PATH_OF_POKER_SIM. Exits 77 (skipped, with the reason on
# stdout) where strace or a network namespace is not to be had: strace missing, no right to make a
# namespace (neither as root nor through a user namespace), or tracing forbidden.
set -uo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 PATH_OF_POKER PATH_OF_POKER_SIM" >&2
    exit 2
fi
readonly poker=$1
readonly sim=$2

skip() {
    echo "SKIPPED: $*"
    exit 77
}

command -v strace >/dev/null || skip "strace is not installed (scripts/install-deps.sh installs it)"
isolated=(unshare --net)
if ! "${isolated[@]}" true 2>/dev/null; then
    isolated=(unshare --map-root-user --net)
    "${isolated[@]}" true 2>/dev/null || skip "no network namespace can be made here (unshare --net refused)"
fi
"${isolated[@]}" strace -qq -o /dev/null true 2>/dev/null || skip "strace cannot trace here (ptrace refused)"

work=$(mktemp -d)
readonly work
trap 'rm -rf -- "$work"' EXIT

failures=0

# Runs one program ($1 names the run, the rest is the command) isolated and traced; it must end with
# status 0 and leave no trace of the network.
check() {
    local name=$1
    shift
    local trace="$work/$name.trace"
    # A fresh home: the run finds no data of the player's, and writes none. LeakSanitizer stops the
    # world with ptrace, which strace holds already.
    if ! env -u DISPLAY -u WAYLAND_DISPLAY -u POKER_DATA_DIR -u XDG_DATA_HOME HOME="$work/home-$name" \
        SDL_VIDEODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \
        "${isolated[@]}" strace -f -qq -e signal=none -e trace=socket,connect,sendto,sendmsg,sendmmsg,open,openat \
        -o "$trace" "$@" >"$work/$name.out" 2>&1; then
        echo "FAIL: $name did not end with status 0:" >&2
        tail -n 20 "$work/$name.out" >&2
        failures=$((failures + 1))
        return
    fi
    local found
    found=$(grep -E 'socket\(AF_INET6?,|sa_family=AF_INET6?,|"/etc/(resolv\.conf|hosts)"|/run/systemd/resolve/' "$trace")
    if [[ -n $found ]]; then
        echo "FAIL: $name reached for the network:" >&2
        echo "$found" | head -n 10 >&2
        failures=$((failures + 1))
        return
    fi
    echo "ok: $name made no network request"
}

check window "$poker" --frames 120
check sim "$sim"
check sim-online "$sim" --online

exit $((failures > 0))

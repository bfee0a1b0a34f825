#!/usr/bin/env python3
"""The window's whole-process figures under Xvfb with SDL's software renderer.

Usage: window_perf.py PATH_OF_POKER [--runs N] [--idle SECONDS] [--hand SECONDS] [--sound-device]
       window_perf.py PATH_OF_POKER [--against OTHER_POKER] [--pokerth /usr/games/pokerth] [--rounds N]
                      [--hand SECONDS]

Starts its own Xvfb (1280x720x24) and ends it, and every poker it starts, by pid. Each run of poker
gets a fresh data directory and --offline. Reports:
- start-up: process start to the log line "Window: first frame shown", median of --runs fresh runs;
- CPU (utime + stime from /proc/PID/stat, % of one core) over --idle seconds on the start screen,
  over --hand seconds of hands played by pressing C ("Theo") and Enter ("Chia bài") each second, and
  over --idle seconds on the table after the last hand;
- CPU seconds per hand over the hands paid out in that stretch (a hand takes about a minute at this
  rhythm: the default --hand of 660 s pays out at least ten);
- peak memory (VmHWM from /proc/PID/status) at the end of that run.
With --against or --pokerth, only hands are measured, side by side: the programs at the same time, each
on an Xvfb of its own, --rounds times, a fresh run (data directory, HOME) each time, --hand seconds of
hands at the same one-second rhythm (PokerTH: F2, its "check/call", once a second, in a six-player local
game; its hands are the rows of its log database). It prints each program's CPU seconds per hand over
all its hands, the spread over its rounds, and the ratios to the first program.
Without a sound card here, the game has no sound device unless --sound-device gives it SDL's dummy one
(SDL_AUDIODRIVER=dummy), which mixes and plays to nowhere as a real device would.
The figures are read from the run's poker.log, which has every log line (the terminal only warnings).
"""
import argparse
import glob
import re
import os
import shutil
import signal
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import threading
import time

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def vm_hwm_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def start_xvfb():
    read, write = os.pipe()
    # -noreset: left to itself Xvfb resets the server each time its last client leaves, and the next
    # run's start-up would wait out that reset (some 30 ms); a desktop's server, with its window
    # manager and panels connected, never resets between programs.
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
                             "-noreset"],
                            pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    display = b""
    while not display.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            break
        display += chunk
    os.close(read)
    return xvfb, ":" + display.decode().strip()


def end(proc):
    """Ends a program this bench started: SIGTERM, then SIGKILL if it has not gone within 10 s."""
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


class Layout:
    """Where a build's buttons are, in layout units, and the flag that gives it the ad simulator."""

    def __init__(self, poker):
        with open(poker, "rb") as f:
            phone = b"--ad-simulator" in f.read()
        # Builds from before the phone layout (7cb6ef1, the baseline) had the simulator without a flag
        # and their buttons elsewhere.
        self.flags = ["--ad-simulator"] if phone else []
        self.play_now, self.join, self.video = ((0, -0.2), (1.65, -3.3), (1.55, -1.3)) if phone else \
            ((0, -0.6), (1.6, -2.55), (1.6, -1.3))


class Poker:
    def __init__(self, poker, display, work, sound_device=False):
        self.data = tempfile.mkdtemp(dir=work)
        env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_RENDER_DRIVER="software")
        env.pop("SDL_AUDIODRIVER", None)
        if sound_device:
            env["SDL_AUDIODRIVER"] = "dummy"
        self.shown = threading.Event()
        self.hands = 0
        self.start = time.perf_counter()
        # The ad simulator: its screens are part of what the figures have always measured, and its
        # video offer is what the blind rhythm answers when the seat runs dry.
        self.layout = Layout(poker)
        # --ad-auto-close 1: the full-screen ad and the video close themselves after a second, as a
        # player would close them; the blind rhythm never presses their close buttons.
        self.proc = subprocess.Popen([poker, "--data-dir", self.data, "--seed", "11", "--offline", *self.layout.flags,
                                      "--ad-auto-close", "1"],
                                     env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.first_frame = None
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        # The log file is written line by line as the game goes; it is read as it grows.
        path = os.path.join(self.data, "poker.log")
        while not os.path.exists(path):
            if self.proc.poll() is not None:
                return
            time.sleep(0.001)
        with open(path, errors="replace") as log:
            pending = ""
            while True:
                chunk = log.read()
                if not chunk:
                    if self.proc.poll() is not None:
                        return
                    time.sleep(0.001)
                    continue
                pending += chunk
                *lines, pending = pending.split("\n")
                for line in lines:
                    if "Window: first frame shown" in line and self.first_frame is None:
                        self.first_frame = time.perf_counter() - self.start
                        self.shown.set()
                    if re.search(r"Hand [0-9]+:", line):
                        self.hands += 1

    def threads(self):
        return len(os.listdir(f"/proc/{self.proc.pid}/task"))

    def stop(self):
        end(self.proc)


def window_of(pid, display):
    env = dict(os.environ, DISPLAY=display)
    out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid)], env=env,
                         capture_output=True, text=True, timeout=30).stdout.split()
    return out[0]


def click(display, window, ux, uy):
    # The 1280 x 720 logical screen, 72 pixels a layout unit, origin at the centre, y up.
    x, y = int(640 + ux * 72), int(360 - uy * 72)
    subprocess.run(["xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1"],
                   env=dict(os.environ, DISPLAY=display), timeout=10, check=True)


def enter_table(display, window, layout):
    click(display, window, *layout.play_now)  # Chơi ngay
    time.sleep(1)
    click(display, window, *layout.join)  # Vào bàn
    time.sleep(1)


def play(display, window, layout, until):
    # A blind rhythm, as a player who follows everything: C follows, Enter deals, and a click where
    # "Xem video" is answers the out-of-money offer (the felt when no panel is up).
    env = dict(os.environ, DISPLAY=display)
    while time.perf_counter() < until:
        for key in ("c", "Return"):
            subprocess.run(["xdotool", "key", key], env=env, timeout=10, check=True)
        click(display, window, *layout.video)  # Xem video
        time.sleep(1)


NO_NETWORK = ["unshare", "-n"] if subprocess.run(["unshare", "-n", "true"], capture_output=True).returncode == 0 else []


class PokerTH:
    """Debian's PokerTH, the yardstick: a six-player local game, F2 (check/call) once a second."""

    def __init__(self, path, display, work):
        self.display = display
        self.home = tempfile.mkdtemp(dir=work)
        run = os.path.join(self.home, "run")
        os.makedirs(run, mode=0o700)
        # A Qt single application: its lock lives in the temp directory, and a second copy with the same
        # one hands over to the first and never shows.
        env = dict(os.environ, DISPLAY=display, HOME=self.home, TMPDIR=run, XDG_RUNTIME_DIR=run,
                   XDG_CONFIG_HOME=self.home + "/.config", XDG_DATA_HOME=self.home + "/.local/share",
                   XDG_CACHE_HOME=self.home + "/.cache")
        self.proc = subprocess.Popen([*NO_NETWORK, path], env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)

    def window_named(self, name, timeout=60):
        env = dict(os.environ, DISPLAY=self.display)
        end = time.perf_counter() + timeout
        while time.perf_counter() < end:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], env=env,
                                   capture_output=True, text=True, timeout=30).stdout.split()
            if found:
                return found[0]
            time.sleep(0.1)
        raise RuntimeError(f"PokerTH showed no window {name!r}")

    def xdo(self, *args):
        subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=self.display), timeout=10, check=True)

    def enter_table(self):
        self.xdo("mousemove", "--window", self.window_named("PokerTH"), "225", "94", "click", "1")  # Start Local Game
        dialog = self.window_named("Start Local Game", 10)
        time.sleep(0.5)
        self.xdo("mousemove", "--window", dialog, "164", "55", "click", "1")  # number of players
        self.xdo("key", "ctrl+a", "type", "6")
        time.sleep(0.3)
        self.xdo("key", "Return")
        self.window_named("Texas Holdem Engine", 15)
        time.sleep(1)

    def play(self, until):
        while time.perf_counter() < until:
            self.xdo("key", "F2")
            time.sleep(1)

    def hands(self):
        count = 0
        for db in glob.glob(self.home + "/.pokerth/log-files/*.pdb"):
            try:
                with sqlite3.connect(f"file:{db}?mode=ro", uri=True, timeout=1) as c:
                    count += c.execute("select count(*) from Hand").fetchone()[0]
            except sqlite3.Error:
                pass
        return count

    def stop(self):
        end(self.proc)


def hands_run(program, display, work, seconds, sound_device):
    """One fresh run of one program: its CPU seconds and hands over SECONDS of hands."""
    name, path = program
    if name == "PokerTH":
        p = PokerTH(path, display, work)
        p.enter_table()
        pid, hands, act = p.proc.pid, p.hands, p.play
    else:
        p = Poker(path, display, work, sound_device)
        p.shown.wait(30)
        window = window_of(p.proc.pid, display)
        time.sleep(2)
        enter_table(display, window, p.layout)
        pid, hands, act = p.proc.pid, (lambda: p.hands), (lambda until: play(display, window, p.layout, until))
    try:
        cpu, played = cpu_seconds(pid), hands()
        act(time.perf_counter() + seconds)
        return cpu_seconds(pid) - cpu, hands() - played
    finally:
        p.stop()


def side_by_side(programs, work, args):
    runs = {name: [] for name, _ in programs}
    for round_ in range(args.rounds):
        done = {}

        def run(program):
            xvfb, display = start_xvfb()
            try:
                done[program[0]] = hands_run(program, display, work, args.hand, args.sound_device)
            finally:
                xvfb.terminate()
                xvfb.wait()

        threads = [threading.Thread(target=run, args=(program,)) for program in programs]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        for name, _ in programs:
            cpu, hands = done[name]
            runs[name].append((cpu, hands))
            print(f"round {round_ + 1}, {name}: {hands} hands, {cpu:.2f} CPU s", flush=True)
    per_hand = {}
    for name, _ in programs:
        cpu, hands = sum(c for c, _ in runs[name]), sum(h for _, h in runs[name])
        per_hand[name] = cpu / max(hands, 1)
        spread = [c / h for c, h in runs[name] if h]
        print(f"{name}: {per_hand[name]:.3f} CPU s per hand over {hands} hands "
              f"(rounds {min(spread, default=0):.3f}-{max(spread, default=0):.3f})")
    first = programs[0][0]
    for name, _ in programs[1:]:
        print(f"{first} / {name}: {per_hand[first] / per_hand[name]:.2f}")


def cpu_percent(pid, seconds, during=None):
    before, t0 = cpu_seconds(pid), time.perf_counter()
    if during:
        during(t0 + seconds)
    else:
        time.sleep(seconds)
    return 100 * (cpu_seconds(pid) - before) / (time.perf_counter() - t0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("poker")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--idle", type=float, default=30)
    parser.add_argument("--hand", type=float, default=660)
    parser.add_argument("--sound-device", action="store_true")
    parser.add_argument("--against", help="another build of poker, measured in turn with the first")
    parser.add_argument("--pokerth", help="PokerTH's program, measured in turn with the builds")
    parser.add_argument("--rounds", type=int, default=2)
    args = parser.parse_args()
    work = tempfile.mkdtemp()
    if args.against or args.pokerth:
        programs = [("this build", args.poker)]
        programs += [("other build", args.against)] if args.against else []
        programs += [("PokerTH", args.pokerth)] if args.pokerth else []
        try:
            return side_by_side(programs, work, args)
        finally:
            shutil.rmtree(work, ignore_errors=True)
    xvfb, display = start_xvfb()
    try:
        times = []
        for _ in range(args.runs):
            p = Poker(args.poker, display, work, args.sound_device)
            p.shown.wait(30)
            if p.first_frame is not None:
                times.append(p.first_frame * 1000)
            p.stop()
        if times:
            print(f"start-up to first frame: median {statistics.median(times):.0f} ms "
                  f"(min {min(times):.0f}, max {max(times):.0f}, {len(times)} runs)")

        p = Poker(args.poker, display, work, args.sound_device)
        p.shown.wait(30)
        pid = p.proc.pid
        window = window_of(pid, display)
        time.sleep(2)
        print(f"start screen idle {args.idle:.0f} s: {cpu_percent(pid, args.idle):.3f} % of a core, "
              f"{p.threads()} threads")
        enter_table(display, window, p.layout)
        cpu, hands = cpu_seconds(pid), p.hands
        percent = cpu_percent(pid, args.hand, lambda until: play(display, window, p.layout, until))
        cpu, hands = cpu_seconds(pid) - cpu, p.hands - hands
        print(f"hands for {args.hand:.0f} s: {percent:.2f} % of a core, {hands} hands paid out, "
              f"{cpu / max(hands, 1):.3f} CPU s per hand")
        time.sleep(6)  # the last hand's end
        print(f"table idle {args.idle:.0f} s: {cpu_percent(pid, args.idle):.3f} % of a core")
        print(f"peak memory VmHWM: {vm_hwm_kb(pid) / 1024:.1f} MB")
        p.stop()
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

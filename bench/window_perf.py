#!/usr/bin/env python3
"""The window's whole-process figures under Xvfb with SDL's software renderer.

Usage: window_perf.py PATH_OF_POKER [--runs N] [--idle SECONDS] [--hand SECONDS] [--sound-device]

Starts its own Xvfb (1280x720x24) and ends it, and every poker it starts, by pid. Each run of poker
gets a fresh data directory and --offline. Reports:
- start-up: process start to the log line "Window: first frame shown", median of --runs fresh runs;
- CPU (utime + stime from /proc/PID/stat, % of one core) over --idle seconds on the start screen,
  over --hand seconds of hands played by pressing C ("Theo") and Enter ("Chia bài") each second, and
  over --idle seconds on the table after the last hand;
- CPU seconds per hand over the hands paid out in that stretch (a hand takes about a minute at this
  rhythm: the default --hand of 660 s pays out at least ten);
- peak memory (VmHWM from /proc/PID/status) at the end of that run.
Without a sound card here, the game has no sound device unless --sound-device gives it SDL's dummy one
(SDL_AUDIODRIVER=dummy), which mixes and plays to nowhere as a real device would.
The figures are read from the run's poker.log, which has every log line (the terminal only warnings).
"""
import argparse
import re
import os
import shutil
import signal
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
        self.proc = subprocess.Popen([poker, "--data-dir", self.data, "--seed", "11", "--offline", "--ad-simulator"],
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
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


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
    args = parser.parse_args()
    work = tempfile.mkdtemp()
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
        click(display, window, 0, -0.2)  # Chơi ngay
        time.sleep(1)
        click(display, window, 1.65, -3.3)  # Vào bàn
        time.sleep(1)

        def play(until):
            # A blind rhythm, as a player who follows everything: C follows, Enter deals, and a click
            # where "Xem video" is answers the out-of-money offer (the felt when no panel is up).
            env = dict(os.environ, DISPLAY=display)
            while time.perf_counter() < until:
                for key in ("c", "Return"):
                    subprocess.run(["xdotool", "key", key], env=env, timeout=10, check=True)
                click(display, window, 1.55, -1.3)  # Xem video
                time.sleep(1)

        cpu, hands = cpu_seconds(pid), p.hands
        percent = cpu_percent(pid, args.hand, play)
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

#!/usr/bin/env python3
"""Two builds of poker-sim side by side: six-seat hands per CPU-second, and instructions per hand.

Usage: sim_ab.py --a OLD/build/app/poker-sim --b build/app/poker-sim [--hands 2000] [--rounds 4]
                 [--grind-hands 200] [--no-grind]

For each step (the default 1/60 s, and --step 0.1) the two builds run in turn, A B B A A B ..., --rounds
runs each of --hands hands (6 players, policy follow, seed 1, a fresh data directory every run), so
the machine's load falls on both alike. A run's cost is the CPU time of its process (user + system, from
wait4), hands per CPU-second its hands over that. Beside the times, valgrind's callgrind counts the
instructions of a run of --grind-hands hands and of one of a tenth as many; their difference over the
hands between is the instructions per hand, start-up left out. Times move with the machine's load by
tens of percent; instruction counts do not.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

STEPS = (("1/60 s", []), ("0.1 s", ["--step", "0.1"]))


def game_args(hands, step, data):
    return ["--hands", str(hands), "--players", "6", "--policy", "follow", "--seed", "1", *step, "--data-dir", data]


def cpu_run(sim, hands, step, work):
    data = tempfile.mkdtemp(dir=work)
    proc = subprocess.Popen([sim, *game_args(hands, step, data)], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            text=True)
    out = proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    if status != 0:
        sys.exit(f"{sim} failed (status {status})")
    played = int(re.search(r"hands played\s+(\d+)", out).group(1))
    shutil.rmtree(data, ignore_errors=True)
    summary = "\n".join(line for line in out.splitlines() if not line.startswith(("wall time", "hands per second")))
    return played / (usage.ru_utime + usage.ru_stime), summary


def instructions(sim, hands, step, work):
    data = tempfile.mkdtemp(dir=work)
    out = os.path.join(work, "callgrind.out")
    run = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", sim,
                          *game_args(hands, step, data)], capture_output=True, text=True)
    shutil.rmtree(data, ignore_errors=True)
    found = re.search(r"Collected : (\d+)", run.stderr)
    if run.returncode != 0 or not found:
        sys.exit(f"callgrind of {sim} failed:\n{run.stderr[-2000:]}")
    return int(found.group(1))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--a", required=True)
    ap.add_argument("--b", required=True)
    ap.add_argument("--hands", type=int, default=2000)
    ap.add_argument("--rounds", type=int, default=4)
    ap.add_argument("--grind-hands", type=int, default=200)
    ap.add_argument("--no-grind", action="store_true")
    a = ap.parse_args()
    work = tempfile.mkdtemp(prefix="sim-ab.")
    builds = {"A": a.a, "B": a.b}
    try:
        for name, step in STEPS:
            rates = {"A": [], "B": []}
            summaries = {}
            for i in range(a.rounds):
                for label in ("A", "B") if i % 2 == 0 else ("B", "A"):
                    rate, summaries[label] = cpu_run(builds[label], a.hands, step, work)
                    rates[label].append(rate)
            ratios = [b / a_ for a_, b in zip(rates["A"], rates["B"])]
            print(f"step {name}, {a.hands} hands a run, {a.rounds} runs each, in turn:")
            for label in "AB":
                r = rates[label]
                print(f"  {label}: {statistics.median(r):7.0f} hands per CPU-second (runs {min(r):.0f}-{max(r):.0f})")
            print(f"  B/A: median {statistics.median(ratios):.2f} ({min(ratios):.2f}-{max(ratios):.2f});"
                  f" same summary: {'yes' if summaries['A'] == summaries['B'] else 'no'}")
            if a.no_grind:
                continue
            few = max(a.grind_hands // 10, 1)
            per = {}
            for label in "AB":
                many = instructions(builds[label], a.grind_hands, step, work)
                start = instructions(builds[label], few, step, work)
                per[label] = (many - start) / (a.grind_hands - few)
                print(f"  {label}: {per[label] / 1e6:.2f} M instructions per hand (callgrind, hands {few} to {a.grind_hands})")
            print(f"  A/B instructions: {per['A'] / per['B']:.2f}")
            sys.stdout.flush()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

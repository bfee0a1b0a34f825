#!/usr/bin/env python3
"""The ranking service under load: reports per second, and the latency of board reads under them.

Usage: board_load.py --server build/server/poker-server [--database sqlite|postgresql] [--players 1000000]
                     [--seconds 30] [--connections 64]

Seeds a fresh database with --players registered players, each with a score on the all-time, week and
day boards (straight into the database: registering a million through the API would take the run's
time), starts the service on 127.0.0.1 without its per-player and per-address limits (every request
comes from one address), then runs two wrk at once for --seconds: one reporting scores for random
players, one reading the top ten and the board around a random player, and prints each one's
requests per second and latency percentiles. PostgreSQL is a server of the run's own, initdb'd into a
temporary directory on a Unix socket and removed after. Nothing leaves the machine.
"""
import argparse
import hashlib
import os
import random
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))


def secret(i):
    return "%064x" % i  # a secret of the shape the service hands out, known to the load script


def bucket_of(score):
    """server/ScoreBuckets.h's BucketOf: a doubling of scores in 256 slices."""
    doubling = score.bit_length() - 1
    slice_ = (score >> (doubling - 8)) & 0xFF if doubling >= 8 else (score << (8 - doubling)) & 0xFF
    return doubling * 256 + slice_


def seed_scores(players, seed=1):
    """(period, key, player, score, bucket) for every player on the three boards."""
    week, day = keys_now()
    rng = random.Random(seed)
    for player in range(1, players + 1):
        for period, key in ((0, ""), (1, week), (2, day)):
            score = rng.randint(1, 100_000_000)
            yield period, key, player, score, bucket_of(score)


def keys_now():
    now = time.localtime()
    iso = time.strftime("%G-W%V", now)
    return iso, time.strftime("%Y-%m-%d", now)


COUNT_BUCKETS = ("INSERT INTO score_buckets SELECT board, period, period_key, bucket, COUNT(*) FROM scores "
                 "GROUP BY board, period, period_key, bucket")


def seed_sqlite(path, players):
    db = sqlite3.connect(path)
    rows = ((i, "P%d" % i, hashlib.sha256(secret(i).encode()).hexdigest()) for i in range(1, players + 1))
    db.executemany("INSERT INTO players (id, name, secret_hash) VALUES (?, ?, ?)", rows)
    db.executemany("INSERT INTO scores VALUES ('HighScore', ?, ?, ?, ?, ?)", seed_scores(players))
    db.execute(COUNT_BUCKETS)
    db.commit()
    db.close()


def postgres_bin():
    versions = sorted(os.listdir("/usr/lib/postgresql"), key=lambda v: int(v))
    return "/usr/lib/postgresql/%s/bin/" % versions[-1]


def start_postgres(work):
    data = os.path.join(work, "pg")
    os.makedirs(data)
    as_owner = []
    if os.geteuid() == 0:
        shutil.chown(work, "postgres")
        shutil.chown(data, "postgres")
        as_owner = ["runuser", "-u", "postgres", "--"]
    bin = postgres_bin()
    subprocess.run([*as_owner, bin + "initdb", "-D", data + "/data", "-U", "poker", "-A", "trust", "--no-locale",
                    "-E", "UTF8"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run([*as_owner, bin + "pg_ctl", "-D", data + "/data", "-l", data + "/log", "-w", "-o",
                    "-c listen_addresses='' -k %s -c max_connections=200 -c shared_buffers=256MB" % data, "start"],
                   check=True, stdout=subprocess.DEVNULL)
    return data, as_owner, bin


def seed_postgres(socket_dir, players):
    psql = ["psql", "-q", "-h", socket_dir, "-U", "poker", "-d", "postgres", "-v", "ON_ERROR_STOP=1"]
    subprocess.run(psql, text=True, check=True, stdout=subprocess.DEVNULL, input=f"""
INSERT INTO players (id, name, secret_hash)
  SELECT i, 'P' || i, encode(sha256(convert_to(lpad(to_hex(i), 64, '0'), 'UTF8')), 'hex')
  FROM generate_series(1, {players}) AS i;
SELECT setval('players_id_seq', {players});
""")
    copy = subprocess.Popen([*psql, "-c", "COPY scores FROM STDIN"], stdin=subprocess.PIPE, text=True,
                            stdout=subprocess.DEVNULL)
    for row in seed_scores(players):
        copy.stdin.write("HighScore\t%d\t%s\t%d\t%d\t%d\n" % row)
    copy.stdin.close()
    if copy.wait() != 0:
        sys.exit("seeding the scores failed")
    subprocess.run(psql, text=True, check=True, stdout=subprocess.DEVNULL, input=COUNT_BUCKETS + "; VACUUM ANALYZE;")


def wait_for(port):
    for _ in range(600):
        try:
            urllib.request.urlopen("http://127.0.0.1:%d/v1/boards/HighScore" % port, timeout=1).read()
            return
        except OSError:
            time.sleep(0.1)
    sys.exit("the service did not answer")


def wrk(script, port, seconds, connections, players):
    env = dict(os.environ, BOARD_PLAYERS=str(players))
    return subprocess.Popen(["wrk", "-t", "4", "-c", str(connections), "-d", "%ds" % seconds, "--latency",
                             "-s", os.path.join(HERE, script), "http://127.0.0.1:%d" % port],
                            stdout=subprocess.PIPE, text=True, env=env)


def summary(out):
    rate = re.search(r"Requests/sec:\s+([\d.]+)", out)
    errors = re.search(r"Non-2xx or 3xx responses: (\d+)", out)
    lat = dict(re.findall(r"^\s+(50|75|90|99)%\s+(\S+)", out, re.M))
    return "%s req/s, p50 %s, p90 %s, p99 %s%s" % (rate.group(1) if rate else "?", lat.get("50"), lat.get("90"),
                                                  lat.get("99"), ", %s refused" % errors.group(1) if errors else "")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--database", choices=("sqlite", "postgresql"), default="sqlite")
    parser.add_argument("--players", type=int, default=1_000_000)
    parser.add_argument("--seconds", type=int, default=30)
    parser.add_argument("--connections", type=int, default=64)
    parser.add_argument("--threads", type=int, default=16)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="board-load-")
    port = 18000 + os.getpid() % 1000
    flags = ["--listen", "127.0.0.1:%d" % port, "--player-reports-per-minute", "0", "--address-reports-per-minute",
             "0", "--threads", str(args.threads)]
    pg = None
    try:
        started = time.time()
        if args.database == "sqlite":
            flags += ["--data-dir", work]
        else:
            pg = start_postgres(work)
            flags += ["--database", "postgresql://poker@/postgres?host=" + pg[0]]
        # The service makes its tables at its first read; the players go in once it has.
        service = subprocess.Popen([args.server, *flags], stderr=subprocess.DEVNULL)
        wait_for(port)
        service.terminate()
        service.wait()
        if pg:
            seed_postgres(pg[0], args.players)
        else:
            seed_sqlite(os.path.join(work, "boards.db"), args.players)
        print("seeded %d players in %.0f s" % (args.players, time.time() - started), flush=True)
        service = subprocess.Popen([args.server, *flags], stderr=subprocess.DEVNULL)
        wait_for(port)
        writes = wrk("board_report.lua", port, args.seconds, args.connections, args.players)
        reads = wrk("board_read.lua", port, args.seconds, 8, args.players)
        print("reports (%s):" % args.database, summary(writes.communicate()[0]))
        print("reads of the top ten and around a player, beside them:", summary(reads.communicate()[0]))
        service.terminate()
        service.wait()
    finally:
        if pg:
            subprocess.run([*pg[1], pg[2] + "pg_ctl", "-D", pg[0] + "/data", "-m", "fast", "-w", "stop"],
                           stdout=subprocess.DEVNULL)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

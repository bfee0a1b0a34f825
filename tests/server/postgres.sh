#!/usr/bin/env bash
# A PostgreSQL server of the tests' own, on a Unix socket in DIR (no port, nothing on the network):
#   postgres.sh start DIR   initdb into DIR, start it, write its address to DIR/url
#   postgres.sh stop DIR    stop it and remove DIR
# As root the server runs as the postgres user, since PostgreSQL refuses to run as root. Without
# PostgreSQL installed, start writes no address and the tests that need one say so and skip.
set -euo pipefail
command=$1 dir=$2
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
as_owner=()
[ "$(id -u)" -ne 0 ] || as_owner=(runuser -u postgres --)
case $command in
start)
  rm -rf "$dir"
  mkdir -p "$dir"
  if [ -z "$bin" ]; then echo "postgres.sh: PostgreSQL is not installed" >&2; exit 0; fi
  [ ${#as_owner[@]} -eq 0 ] || chown postgres "$dir"
  "${as_owner[@]}" "$bin/initdb" -D "$dir/data" -U poker -A trust -E UTF8 --no-locale >"$dir/initdb.log"
  "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
    -o "-c listen_addresses='' -k $dir -c fsync=on -c synchronous_commit=on" start >/dev/null
  echo "postgresql://poker@/postgres?host=$dir" >"$dir/url"
  ;;
stop)
  if [ -n "$bin" ] && [ -f "$dir/data/postmaster.pid" ]; then
    "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null || true
  fi
  rm -rf "$dir"
  ;;
esac

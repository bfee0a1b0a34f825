#!/usr/bin/env bash
# A PostgreSQL server of the tests' own, on a Unix socket (no port, nothing on the network):
#   postgres.sh start STATE   initdb into a new folder under /tmp, start it, write its address to
#                             STATE/url
#   postgres.sh stop STATE    stop it and remove its folder
# Its folder is under /tmp, not in the build tree, which the server's user may not be able to reach.
# As root the server runs as the postgres user, since PostgreSQL refuses to run as root. Without
# PostgreSQL installed, start writes no address and the tests that need one say so and skip.
set -euo pipefail
command=$1 state=$2
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
as_owner=()
[ "$(id -u)" -ne 0 ] || as_owner=(runuser -u postgres --)
case $command in
start)
  rm -rf "$state"
  mkdir -p "$state"
  if [ -z "$bin" ]; then echo "postgres.sh: PostgreSQL is not installed" >&2; exit 0; fi
  dir=$(mktemp -d /tmp/poker-postgres-XXXXXX)
  echo "$dir" >"$state/where"
  [ ${#as_owner[@]} -eq 0 ] || chown postgres "$dir"
  "${as_owner[@]}" "$bin/initdb" -D "$dir/data" -U poker -A trust -E UTF8 --no-locale >"$state/initdb.log"
  "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -o "-c listen_addresses='' -k $dir" \
    start >/dev/null
  echo "postgresql://poker@/postgres?host=$dir" >"$state/url"
  ;;
stop)
  dir=$(cat "$state/where" 2>/dev/null || true)
  if [ -n "$dir" ] && [ -f "$dir/data/postmaster.pid" ]; then
    "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null || true
  fi
  [ -z "$dir" ] || rm -rf "$dir"
  rm -rf "$state"
  ;;
esac

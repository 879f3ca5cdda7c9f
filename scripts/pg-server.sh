#!/usr/bin/env bash
# Runs a private PostgreSQL cluster for trying and testing server encyclopedias:
#
#   scripts/pg-server.sh start [FOLDER]   prints the connection URI as its last line
#   scripts/pg-server.sh stop  [FOLDER]
#
# FOLDER (default $KIVO_PG_DIR, else /tmp/kivo-pg-<uid>) holds the cluster's data, its Unix
# socket and the password file. The server listens on the socket and on a free loopback port
# only, and runs as a user that is not root (the postgres user when started by root). Its
# one login role, kivo, has a random password kept in FOLDER/pgpass (mode 0600), which the
# URI names as its passfile: the password itself is never printed.
set -euo pipefail

usage() {
  echo "usage: $0 start|stop [FOLDER]" >&2
  exit 64
}

[ $# -ge 1 ] && [ $# -le 2 ] || usage
action=$1
folder=${2:-${KIVO_PG_DIR:-/tmp/kivo-pg-$(id -u)}}
data=$folder/data
socket=$folder/socket
passfile=$folder/pgpass

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bindir" ] || [ ! -x "$bindir/pg_ctl" ]; then
  echo "pg-server: no PostgreSQL server installed (run scripts/setup.sh)" >&2
  exit 69
fi

# The server's own user: root may not run it.
if [ "$(id -u)" -eq 0 ]; then
  owner=postgres
  as_owner() { runuser -u "$owner" -- "$@"; }
else
  owner=$(id -un)
  as_owner() { "$@"; }
fi

pg_ctl() { as_owner "$bindir/pg_ctl" -D "$data" "$@"; }

# A loopback port that nothing listens on.
free_port() {
  local port
  for _ in $(seq 1 200); do
    port=$((20000 + RANDOM % 40000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
  echo "pg-server: found no free loopback port" >&2
  return 1
}

create_cluster() {
  # A folder in a shared place that someone else made (or a link to elsewhere) is not ours.
  if [ -L "$folder" ] || { [ -e "$folder" ] && [ ! -O "$folder" ]; }; then
    echo "pg-server: $folder is not a folder of this user's" >&2
    exit 73
  fi
  install -d -m 0755 "$folder"
  install -d -m 0700 -o "$owner" "$data"
  install -d -m 0755 -o "$owner" "$socket"
  local password
  password=$(od -An -N24 -tx1 /dev/urandom | tr -d ' \n')
  # The superuser logs in only over the socket, as the owner itself (peer); the kivo role
  # only with its password.
  as_owner "$bindir/initdb" -D "$data" -U "$owner" --auth-local=peer \
    --auth-host=scram-sha-256 --encoding=UTF8 --locale=C.UTF-8 >/dev/null
  cat >>"$data/postgresql.conf" <<EOF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$socket'
unix_socket_permissions = 0777
max_connections = 200
fsync = off
synchronous_commit = off
full_page_writes = off
EOF
  start_server
  as_owner "$bindir/psql" -h "$socket" -p "$(cat "$folder/port")" -U "$owner" -d postgres \
    -v ON_ERROR_STOP=1 -q -v password="$password" >/dev/null <<'EOF'
CREATE ROLE kivo LOGIN CREATEDB PASSWORD :'password';
CREATE DATABASE kivo OWNER kivo;
EOF
  umask 077
  printf '127.0.0.1:%s:*:kivo:%s\n' "$(cat "$folder/port")" "$password" >"$passfile"
  # The user who started the cluster reads the password file; nobody else does.
  chmod 0600 "$passfile"
}

start_server() {
  local port
  port=$(free_port)
  echo "$port" >"$folder/port"
  sed -i "/^port = /d" "$data/postgresql.conf"
  echo "port = $port" >>"$data/postgresql.conf"
  pg_ctl -l "$data/server.log" -w -t 60 start >/dev/null
  # The password file names the port; a restart on a new port keeps it right.
  if [ -f "$passfile" ]; then
    sed -i "s/^127\.0\.0\.1:[0-9]*:/127.0.0.1:$port:/" "$passfile"
  fi
}

case $action in
  start)
    if [ -f "$data/PG_VERSION" ]; then
      if ! pg_ctl status >/dev/null 2>&1; then start_server; fi
    else
      create_cluster
    fi
    echo "postgresql://kivo@127.0.0.1:$(cat "$folder/port")/kivo?passfile=$passfile"
    ;;
  stop)
    if [ -f "$data/PG_VERSION" ] && pg_ctl status >/dev/null 2>&1; then
      pg_ctl -m fast -w stop >/dev/null
    fi
    rm -rf "$folder"
    ;;
  *)
    usage
    ;;
esac

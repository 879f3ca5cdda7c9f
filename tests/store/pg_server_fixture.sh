#!/usr/bin/env bash
# The test run's private PostgreSQL cluster, started before the tests that need it and
# stopped after them:
#
#   pg_server_fixture.sh start URIFILE   writes the cluster's connection URI to URIFILE
#   pg_server_fixture.sh stop  URIFILE
#
# Where no server is installed, start writes no URIFILE and says so; the tests that need the
# server then skip with that reason.
set -euo pipefail
action=$1
urifile=$2
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)

case $action in
  start)
    rm -f "$urifile" "$urifile.folder"
    folder=$(mktemp -d /tmp/kivo-pg-test-XXXXXX)
    echo "$folder" >"$urifile.folder"
    status=0
    uri=$(bash "$scripts/pg-server.sh" start "$folder") || status=$?
    if [ "$status" -eq 69 ]; then
      # pg-server.sh found no server installed (and said so on standard error).
      rm -rf "$folder" "$urifile.folder"
      echo "no PostgreSQL server is installed: the server store's tests skip"
      exit 0
    fi
    [ "$status" -eq 0 ] || exit "$status"
    printf '%s\n' "$uri" | tail -n 1 >"$urifile"
    echo "server started: $(sed 's/?.*//' "$urifile")"
    ;;
  stop)
    if [ -f "$urifile.folder" ]; then
      bash "$scripts/pg-server.sh" stop "$(cat "$urifile.folder")"
    fi
    rm -f "$urifile" "$urifile.folder"
    ;;
esac

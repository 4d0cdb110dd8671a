#!/bin/sh
# Serves the local test site (the site on http://127.0.0.1:47251, "elsewhere" on
# http://localhost:47252) with its demo page, and runs a client built for it: the
# client built with tests/e2e/site_record.json. The site stops when the client ends,
# and the client's exit status is the script's.
#
# Usage: tests/site/serve.sh [CLIENT]
#   Without CLIENT, only serves, until interrupted.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
python3 "$here/server.py" --scenario demo &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT INT TERM
sleep 0.5
if [ "$#" -eq 0 ]; then
  echo "Serving the test site at http://127.0.0.1:47251/ (Ctrl+C to stop)"
  wait "$server"
else
  status=0
  "$1" || status=$?
  exit "$status"
fi

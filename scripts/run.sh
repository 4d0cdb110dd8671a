#!/usr/bin/env bash
# Installs what is missing, builds the Linux client and runs it.
#   scripts/run.sh          the demo: a demo site served on 127.0.0.1 and a client built
#                           for it, with a profile of its own
#   scripts/run.sh --site   the client for the site record built into the product (app.json)
# Without a display the client runs inside a virtual one (Xvfb): once its first page has
# settled a screenshot is saved, its path printed, and the window closed.
#
# What can be found wrong before building (no demo site, a build folder that cannot be
# written, a port that is taken) stops the script with one line and exit status 1; so does
# a demo site that stops while the client runs, and the client is closed with it.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "run.sh: $*" >&2
  exit 1
}

demo=true
for argument in "$@"; do
  case "$argument" in
    --site) demo=false ;;
    --demo) demo=true ;;
    *) echo "usage: scripts/run.sh [--site]" >&2; exit 2 ;;
  esac
done

build=build/run
site=tests/site
ports=(47251 47252)
if $demo; then
  [[ -f $site/server.py && -d $site/pages ]] ||
    fail "the demo site ($site/server.py and $site/pages) is missing; run this from a full checkout"
fi
{ mkdir -p "$build" && : >"$build/.written" && rm -f "$build/.written"; } 2>/dev/null ||
  fail "cannot write to the build folder $PWD/$build"
if $demo; then
  # Something answers there: taken. (Bash alone, as python3 may not be installed yet.)
  for port in "${ports[@]}"; do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      fail "port $port on 127.0.0.1, which the demo site needs, is taken by another program"
    fi
  done
fi

source scripts/deps.sh
install_packages "${run_packages[@]}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOORHAVEN_TESTS=OFF >/dev/null
server=''
# The demo site's last words, for the line that says why it is gone.
site_said() {
  local last
  last=$(tail -n 1 "$build/demo-site.log" 2>/dev/null)
  echo "${last:-no message; its log is $build/demo-site.log}"
}
if $demo; then
  cmake --build "$build" --target moorhaven_demo
  client=$build/moorhaven-demo
  trap '[[ -n $server ]] && kill "$server" 2>/dev/null; true' EXIT
  rm -f "$build/demo-site.jsonl"
  python3 "$site/server.py" --scenario demo --log "$build/demo-site.jsonl" \
    >"$build/demo-site.log" 2>&1 &
  server=$!
  # The server writes "ready" once both ports are bound; one that cannot bind them ends.
  for _ in $(seq 100); do
    grep -qs '"ready"' "$build/demo-site.jsonl" && break
    kill -0 "$server" 2>/dev/null ||
      fail "the demo site did not start: $(site_said)"
    sleep 0.1
  done
  grep -qs '"ready"' "$build/demo-site.jsonl" || fail "the demo site did not start within 10 s"
  echo "Demo: the local demo site (http://127.0.0.1:47251/) in a demo client with a profile" \
    "of its own; 'bash scripts/run.sh --site' runs the client for the real site (app.json)."
else
  cmake --build "$build" --target moorhaven_client
  client=$build/moorhaven
fi

# Runs a command in a process group of its own and waits for it; should the demo site stop
# meanwhile, the whole group is ended, so no client is left showing something else.
run_watched() {
  setsid "$@" &
  local group=$!
  while kill -0 "$group" 2>/dev/null; do
    if [[ -n $server ]] && ! kill -0 "$server" 2>/dev/null; then
      kill -- "-$group" 2>/dev/null || true
      wait "$group" 2>/dev/null || true
      fail "the demo site stopped ($(site_said)); the client was closed"
    fi
    sleep 0.2
  done
  wait "$group"
}

if [[ -n ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]]; then
  run_watched "$client"
  exit
fi

echo "No display found: running the client inside a virtual display (Xvfb) and taking a screenshot."
export MOORHAVEN_CLIENT="$PWD/$client" MOORHAVEN_SHOT="$PWD/$build/screenshot.png"
run_watched tests/with_display.sh --window-manager 1400x900 bash scripts/headless_shot.sh
echo "Screenshot of the window: $MOORHAVEN_SHOT"

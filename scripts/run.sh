#!/usr/bin/env bash
# Installs what is missing, builds the Linux client and runs it.
#   scripts/run.sh          the client for the site built into it
#   scripts/run.sh --demo   a demo site served on 127.0.0.1 and a client built for it
# Without a display the client runs inside a virtual one (Xvfb): once its first page has
# settled a screenshot is saved, its path printed, and the window closed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

demo=false
for argument in "$@"; do
  case "$argument" in
    --demo) demo=true ;;
    *) echo "usage: scripts/run.sh [--demo]" >&2; exit 2 ;;
  esac
done

install_packages "${run_packages[@]}"
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOORHAVEN_TESTS=OFF >/dev/null
if $demo; then
  cmake --build build/run --target moorhaven_demo
  client=build/run/moorhaven-demo
  python3 tests/site/server.py --scenario demo >build/run/demo-site.log 2>&1 &
  server=$!
  echo "Serving the demo site at http://127.0.0.1:47251/"
  trap 'kill $server 2>/dev/null || true' EXIT
else
  cmake --build build/run --target moorhaven_client
  client=build/run/moorhaven
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$client"
  exit
fi

echo "No display found: running the client inside a virtual display (Xvfb) and taking a screenshot."
export MOORHAVEN_CLIENT="$PWD/$client" MOORHAVEN_SHOT="$PWD/build/run/screenshot.png"
xvfb-run -a -s "-screen 0 1400x900x24" bash scripts/headless_shot.sh
echo "Screenshot of the window: $MOORHAVEN_SHOT"

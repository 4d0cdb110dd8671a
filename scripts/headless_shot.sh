#!/usr/bin/env bash
# Inside Xvfb: starts the client, waits for its window and for the first page to settle
# (two identical screenshots in a row), saves the screenshot and closes the window.
set -euo pipefail
"$MOORHAVEN_CLIENT" &
client=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '.' | head -n 1)
previous=""
for _ in $(seq 1 40); do
  sleep 0.5
  import -window "$window" "$MOORHAVEN_SHOT.tmp.png" 2>/dev/null || continue
  current=$(md5sum <"$MOORHAVEN_SHOT.tmp.png")
  colours=$(convert "$MOORHAVEN_SHOT.tmp.png" -format '%k' info:)
  if [ "$current" = "$previous" ] && [ "$colours" -gt 1 ]; then break; fi
  previous=$current
done
mv "$MOORHAVEN_SHOT.tmp.png" "$MOORHAVEN_SHOT"
xdotool windowclose "$window" 2>/dev/null || kill "$client"
wait "$client" || true

#!/usr/bin/env bash
# On a virtual display with a window manager (tests/with_display.sh, so the window can be
# closed the way a user closes it): starts the client, waits for its window and for the
# first page to settle (two identical screenshots in a row), saves the screenshot and
# closes the window.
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
xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4 2>/dev/null || kill "$client"
status=0
wait "$client" || status=$?
echo "The client closed with exit status $status."

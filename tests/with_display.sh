#!/usr/bin/env bash
# The one way a test gets a virtual X display: an Xvfb server of its own, on a display
# number the server picks itself (so runs side by side never collide), with a window
# manager when asked, and gone again, window manager and all, when its user is done.
#
#   tests/with_display.sh [--window-manager] [--log <file>] <W>x<H> [command...]
#
# With a command: runs it with DISPLAY set to the new display and exits with its status.
# Without one: prints the display's name (":N") and keeps the display until its standard
# input closes; a shell script or a test that needs a display for a while (or a second
# one) holds it that way, and a holder that dies closes that input by dying.
#
# --window-manager  openbox, up before the command starts. Without a window manager a
#                   window is placed and sized exactly as its program asks and has no
#                   frame; with one it gets a frame, can go full screen and be closed the
#                   way a member closes it (Wine also waits two seconds on every closed
#                   window without one).
# --log <file>      where Xvfb and openbox write (appended); by default nowhere.
set -uo pipefail

usage() {
  echo "usage: with_display.sh [--window-manager] [--log <file>] <W>x<H> [command...]" >&2
  exit 2
}

manager=0 log=/dev/null
while [[ ${1:-} == --* ]]; do
  case $1 in
    --window-manager) manager=1 ;;
    --log) [[ $# -ge 2 ]] || usage; log=$2; shift ;;
    *) usage ;;
  esac
  shift
done
[[ ${1:-} =~ ^[0-9]+x[0-9]+$ ]] || usage
size=$1
shift

own=$(mktemp -d "${TMPDIR:-/tmp}/moorhaven-display.XXXXXX")
xvfb='' openbox=''
# shellcheck disable=SC2317  # run by the EXIT trap
stop() {
  [[ -n $openbox ]] && kill "$openbox" 2>/dev/null && wait "$openbox"
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb"
  rm -rf "$own"
}
trap stop EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
fail() {
  echo "with_display.sh: $1" >&2
  exit 1
}

# Xvfb writes the number it took to the pipe once it accepts clients.
mkfifo "$own/number"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$own/number" >>"$log" 2>&1 &
xvfb=$!
read -r -t 30 number <"$own/number" || fail "Xvfb did not start (screen $size)"
export DISPLAY=:$number
# A client of the test's finds this display, never the desktop it was started from.
unset WAYLAND_DISPLAY

if ((manager)); then
  # Its own HOME and no XDG folders of the caller's: openbox's files stay in $own.
  mkdir "$own/home"
  env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME \
    HOME="$own/home" openbox --sm-disable >>"$log" 2>&1 </dev/null &
  openbox=$!
  # Up once it names itself on the root window; a window mapped before that would be
  # placed without it.
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$openbox" 2>/dev/null || fail "openbox did not start"
    sleep 0.05
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
    fail "openbox did not take the display within 10 s"
fi

if (($# == 0)); then
  echo "$DISPLAY"
  # The read builtin, unlike a child process, gives way to a signal's trap at once.
  while read -r _; do :; done
  exit 0
fi
"$@"
exit $?

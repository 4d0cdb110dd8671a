#!/usr/bin/env bash
# End-to-end tests of the Windows client under Wine, on a virtual X display.
#
#   tests/windows/run_wine_tests.sh <cross build folder>
#
# The folder is a build made with cmake/mingw-w64-x86_64.cmake; it holds Moorhaven.exe,
# the probe and the stand-in WebView2 loader. Everything the run creates (Wine prefix,
# HOME, X display, window manager) is its own and goes away at the end; KEEP=1 keeps the
# folder for a look afterwards.
set -uo pipefail

build=$(realpath "${1:?usage: run_wine_tests.sh <cross build folder>}")
here=$(dirname "$(realpath "$0")")
repo=$(realpath "$here/../..")
python=/usr/bin/python3  # Debian's, which has pefile
[[ -x $python ]] || python=python3

exe=$build/Moorhaven.exe
probe=$(find "$build" -name moorhaven_probe.exe -print -quit)
fake_loader=$(find "$build" -path '*fake-runtime/WebView2Loader.dll' -print -quit)
for file in "$exe" "$probe" "$fake_loader"; do
  [[ -f $file ]] || { echo "missing in the cross build: ${file:-probe or fake loader}" >&2; exit 1; }
done

SECONDS=0
work=$(mktemp -d /tmp/moorhaven-wine.XXXXXX)
export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all USER=ci HOME=$work/home
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$HOME" "$work/bin"

# Wine hands web addresses to xdg-open; this one only writes down what it was given.
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$work/opened.txt"
EOF
chmod +x "$work/bin/xdg-open"
export PATH=$work/bin:$PATH

xvfb_pid='' openbox_pid=''
cleanup() {
  wineserver -k >/dev/null 2>&1
  [[ -n $openbox_pid ]] && kill "$openbox_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  if [[ ${KEEP:-} == 1 ]]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

failures=0
check() {  # check <description> <command...>
  local what=$1
  shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
equals() { [[ $1 == "$2" ]] || { printf '  expected: %s\n  actual:   %s\n' "$2" "$1"; false; }; }
failed() { [[ $1 -ne 0 && $1 -ne 124 ]]; }  # 124: still running when we gave up
matches() { [[ $1 =~ $2 ]] || { printf '  expected to match: %s\n  actual: %s\n' "$2" "$1"; false; }; }

# --- the executable as a file -------------------------------------------------------
"$python" "$here/check_pe.py" "$exe" || failures=$((failures + 1))

# --- X display, window manager, Wine prefix ------------------------------------------
display=90
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 2560x1600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=:$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
# Without a window manager every closed window costs Wine two seconds.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
openbox_pid=$!
wineserver -p >/dev/null 2>&1 </dev/null
wineboot --init >"$work/boot.log" 2>&1 </dev/null

local_app_data=$WINEPREFIX/drive_c/users/$USER/AppData/Local
profile=$local_app_data/com.lanternfield.moorhaven.desktop

probe() {  # output in a file, not a pipe: Wine's helper processes may hold a pipe open
  wine "$probe" "$@" >"$work/probe.out" 2>>"$work/probe.err" </dev/null
  local status=$?
  tr -d '\r' <"$work/probe.out"
  return $status
}
wait_window() {  # wait_window <exact title> -> its X id
  for _ in $(seq 150); do
    xdotool search --name "^$1\$" 2>/dev/null | head -1 | grep . && return 0
    sleep 0.1
  done
  return 1
}
wait_gone() {  # wait_gone <pid>: waits up to 20 s, then gives the exit status
  for _ in $(seq 200); do
    kill -0 "$1" 2>/dev/null || { wait "$1"; return $?; }
    sleep 0.1
  done
  kill "$1"
  return 124
}
press() {  # press <X window id> <key>: Wine takes keys only in the window it thinks active
  xdotool windowactivate --sync "$1" >/dev/null 2>&1
  xdotool key "$2"
}

# --- OS services, from inside --------------------------------------------------------
keys=$(probe random)
first=$(sed -n 1p <<<"$keys") second=$(sed -n 2p <<<"$keys")
check "random_bytes gives 16 fresh bytes per call" \
  bash -c "[[ '$first' =~ ^[0-9a-f]{32}\$ && '$second' =~ ^[0-9a-f]{32}\$ && '$first' != '$second' ]]"
check "run_on_thread gives the work an 8 MiB stack" equals "$(probe thread)" ok
check "local_app_data_folder is the user's Local AppData" \
  equals "$(probe app-data)" 'C:\users\ci\AppData\Local'

probe icon >"$work/icon.txt"
check "the default window icon is the 32 px image of the icon group, with its alpha" \
  "$python" "$here/icon_matches.py" "$repo/icons/icon-32.png" "$work/icon.txt"

# --- the client without a WebView2 runtime ---------------------------------------------
mkdir -p "$work/plain"
cp "$exe" "$work/plain/"
missing='Failed to setup app: error encountered during setup hook: Could not find the webview runtime, make sure it is installed'
wine "$work/plain/Moorhaven.exe" >"$work/plain.out" 2>"$work/plain.err" </dev/null &
client=$!
dialog=$(wait_window Error)
check "the runtime-missing dialog appears" test -n "$dialog"
check "the main window is titled Moorhaven" bash -c "[[ -n \$(xdotool search --name '^Moorhaven\$') ]]"
window_info=$(probe window Moorhaven)
check "the client area is 1280x820 at 96 DPI" grep -qx 'client 1280x820' <<<"$window_info"
xprop -id "$(xdotool search --name '^Moorhaven$' | head -1)" -notype 32c _NET_WM_ICON >"$work/wm_icon.txt"
check "the title bar shows the built-in icon" \
  "$python" "$here/icon_matches.py" "$repo/icons/icon-32.png" "$work/wm_icon.txt"
check "the client area cannot shrink below 400x560" equals "$(probe shrink Moorhaven)" 'client 400x560'
probe children Error >"$work/dialog.txt"
link='<a href="https://developer.microsoft.com/en-us/microsoft-edge/webview2/">https://developer.microsoft.com/en-us/microsoft-edge/webview2/</a>'
text=$'Could not find the WebView2 Runtime.\n\nMake sure it is installed or download it from '"$link"$'\n\nYou may have it installed on another user account, but it is not available for this one.\n'
check "the dialog's main instruction is Error" grep -q '^Static .* "Error"$' "$work/dialog.txt"
check "the dialog's text and link are exact" \
  "$python" -c 'import sys; t = open(sys.argv[1]).read(); sys.exit(0 if ("SysLink" in t and sys.argv[2] in t) else 1)' \
  "$work/dialog.txt" "$text"
check "the dialog has an OK button" grep -q '^Button .* "OK"$' "$work/dialog.txt"
[[ -n $dialog ]] && press "$dialog" Return
wait_gone "$client"
status=$?
check "closing the dialog ends the client with a failure status ($status)" failed "$status"
check "stderr holds exactly the set-up diagnostic" equals "$(tr -d '\r' <"$work/plain.err")" "$missing"
check "no profile folder is made without a runtime" test ! -e "$profile"

# --- a loader that finds no runtime ---------------------------------------------------
mkdir -p "$work/absent"
cp "$exe" "$fake_loader" "$work/absent/"
FAKE_WEBVIEW2_ABSENT=1 wine "$work/absent/Moorhaven.exe" >/dev/null 2>"$work/absent.err" </dev/null &
client=$!
dialog=$(wait_window Error)
check "a loader without a runtime also brings the dialog" test -n "$dialog"
[[ -n $dialog ]] && press "$dialog" Return
wait_gone "$client"
check "... and the same diagnostic" equals "$(tr -d '\r' <"$work/absent.err")" "$missing"

# --- a loader that finds a runtime ----------------------------------------------------
mkdir -p "$work/runtime"
cp "$exe" "$fake_loader" "$work/runtime/"
wine "$work/runtime/Moorhaven.exe" >/dev/null 2>"$work/runtime.err" </dev/null &
client=$!
wait_gone "$client"
status=$?
not_built='failed to create webview: the WebView2 environment and controller are not built into this version yet'
check "with a runtime the client gets past the check, then stops ($status)" failed "$status"
check "... with the set-up diagnostic of the engine layer" \
  equals "$(tr -d '\r' <"$work/runtime.err")" "Failed to setup app: error encountered during setup hook: $not_built"
check "the profile folder is made in Local AppData" test -d "$profile"

# --- the profile folder, through create_web_view with a stand-in runtime -------------
mkdir -p "$work/probe-runtime"
cp "$probe" "$fake_loader" "$work/probe-runtime/"
runtime_probe() { local probe=$work/probe-runtime/moorhaven_probe.exe; probe "$@"; }
check "create_web_view makes a profile folder with all its missing parents" \
  equals "$(runtime_probe web-view 'C:\users\ci\deep\a\b\c')" "error: $not_built"
check "... and the folder exists" test -d "$WINEPREFIX/drive_c/users/ci/deep/a/b/c"
touch "$WINEPREFIX/drive_c/users/ci/blocker"
check "a profile folder that cannot be made fails with the system's error" \
  matches "$(runtime_probe web-view 'C:\users\ci\blocker\profile')" '^error: .+\(os error [0-9]+\)$'

# --- shell_open -------------------------------------------------------------------------
address='https://example.test/path?a=1&b=two#end'
check "shell_open of an https address succeeds" equals "$(probe open "$address")" ok
for _ in $(seq 50); do grep -qxF "$address" "$work/opened.txt" 2>/dev/null && break; sleep 0.1; done
check "the address reaches the browser unchanged" grep -qxF "$address" "$work/opened.txt"

wine "$probe" open 'moorhaven-nohandler:thing' >"$work/nohandler.out" 2>/dev/null </dev/null &
opener=$!
message=$(wait_window Error)
check "a scheme without a handler gets the shell's own message" test -n "$message"
[[ -n $message ]] && press "$message" Return
wait_gone "$opener"
status=$?
check "... and shell_open reports the failure ($(tr -d '\r' <"$work/nohandler.out"))" \
  bash -c "[[ $status -eq 3 ]] && grep -q '^error: .*(os error [1-9][0-9]*)' '$work/nohandler.out'"

# --- the window shell: container, loop, exit status ---------------------------------
shell_run() {  # shell_run <expected client> <expected minimum>
  wine "$probe" shell >"$work/shell.out" 2>&1 </dev/null &
  local shell_pid=$! window
  window=$(wait_window 'Moorhaven Probe')
  check "$1: the client area is $2" equals "$(probe window 'Moorhaven Probe' | head -1)" "client $2"
  check "$1: the web view container fills the client area" \
    equals "$(probe children 'Moorhaven Probe')" "MoorhavenWebViewContainer $2 \"\""
  # Resized from the X side, as a drag of the border through the window manager would.
  local container
  xdotool windowsize "$window" 1000 900
  for _ in $(seq 20); do
    container=$(probe children 'Moorhaven Probe')
    [[ $container == 'MoorhavenWebViewContainer 1000x900 ""' ]] && break
    sleep 0.1
  done
  check "$1: the container follows a resize" equals "$container" 'MoorhavenWebViewContainer 1000x900 ""'
  check "$1: the minimum client area is $3" equals "$(probe shrink 'Moorhaven Probe')" "client $3"
  [[ -n $window ]] && press "$window" alt+F4
  wait_gone "$shell_pid"
  local status=$?
  check "$1: \"ready\" came first, the window got its icon, and closing it ends the loop with status 0" \
    bash -c "[[ $status -eq 0 ]] && grep -qx ready <(tr -d '\r' <'$work/shell.out')"
}
shell_run "100 %" 1280x820 400x560
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
shell_run "150 %" 1920x1230 600x840

echo "Wine tests took ${SECONDS} s"
if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all Wine checks passed"

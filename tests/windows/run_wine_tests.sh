#!/usr/bin/env bash
# End-to-end tests of the Windows client under Wine, on a virtual X display.
#
#   tests/windows/run_wine_tests.sh <cross build folder> <render_page_scripts>
#
# The folder is a build made with cmake/mingw-w64-x86_64.cmake; it holds Moorhaven.exe,
# the probe, the stand-in WebView2 runtime (standin/) and a stand-in for Microsoft's
# loader DLL. render_page_scripts (native) prints the client's document-start scripts.
# Everything the run creates (Wine prefix, HOME, X display, window manager) is its own
# and goes away at the end; KEEP=1 keeps the folder for a look afterwards.
set -uo pipefail

build=$(realpath "${1:?usage: run_wine_tests.sh <cross build folder> <render_page_scripts>}")
render=$(realpath "${2:?usage: run_wine_tests.sh <cross build folder> <render_page_scripts>}")
here=$(dirname "$(realpath "$0")")
repo=$(realpath "$here/../..")
python=/usr/bin/python3  # Debian's, which has pefile
[[ -x $python ]] || python=python3

exe=$build/Moorhaven.exe
probe=$(find "$build" -name moorhaven_probe.exe -print -quit)
fake_loader=$(find "$build" -path '*fake-runtime/WebView2Loader.dll' -print -quit)
standin=$(find "$build" -path '*standin-runtime/EmbeddedBrowserWebView.dll' -print -quit)
for file in "$exe" "$probe" "$fake_loader" "$standin" "$render"; do
  [[ -f $file ]] || { echo "missing: ${file:-probe, fake loader or stand-in runtime}" >&2; exit 1; }
done

# shellcheck source=SCRIPTDIR/../session.sh
. "$here/../session.sh"
# shellcheck source=SCRIPTDIR/webview2_sdk.sh
. "$here/webview2_sdk.sh"
session_start wine
fake_browser

failed() { [[ $1 -ne 0 && $1 -ne 124 ]]; }  # 124: still running when we gave up

# --- the executable as a file -------------------------------------------------------
"$python" "$here/check_pe.py" "$exe" || failures=$((failures + 1))

# --- X display, window manager, Wine prefix ------------------------------------------
start_display 2560x1600
start_wine

local_app_data=$WINEPREFIX/drive_c/users/$USER/AppData/Local
profile=$local_app_data/com.lanternfield.moorhaven.desktop

winpath() { printf 'Z:%s' "${1//\//\\}"; }  # a Linux path as Wine's Z: drive shows it
# The stand-in runtime writes every engine call here (see standin/standin.hpp).
export MOORHAVEN_STANDIN_LOG=$(winpath "$work/engine.log")

probe() {  # output in a file, not a pipe: Wine's helper processes may hold a pipe open
  wine "$probe" "$@" >"$work/probe.out" 2>>"$work/probe.err" </dev/null
  local status=$?
  tr -d '\r' <"$work/probe.out"
  return $status
}
wait_gone() {  # wait_gone <pid>: waits up to 20 s, then gives the exit status
  for _ in $(seq 200); do
    kill -0 "$1" 2>/dev/null || { wait "$1"; return $?; }
    sleep 0.1
  done
  kill "$1"
  return 124
}
close_dialog() {  # close_dialog <X window id> <title>: Return once its OK button is there
  # The window shows before the task dialog has made its button; a key pressed earlier
  # is lost. Pressed again while the dialog stays, as a key may still be dropped.
  for _ in $(seq 50); do probe children "$2" | grep -q '^Button .* "OK"$' && break; sleep 0.1; done
  for _ in $(seq 5); do
    press "$1" Return
    for _ in $(seq 20); do xdotool search --name "^$2\$" >/dev/null 2>&1 || return 0; sleep 0.1; done
  done
}
logged() {  # logged <exact line>: waits up to 2 s for the stand-in to log it
  for _ in $(seq 20); do grep -qxF "$1" "$work/engine.log" && return 0; sleep 0.1; done
  return 1
}

# --- OS services, from inside --------------------------------------------------------
keys=$(probe random)
first=$(sed -n 1p <<<"$keys") second=$(sed -n 2p <<<"$keys")
check "random_bytes gives 16 fresh bytes per call" \
  bash -c "[[ '$first' =~ ^[0-9a-f]{32}\$ && '$second' =~ ^[0-9a-f]{32}\$ && '$first' != '$second' ]]"
check "run_on_thread gives the work an 8 MiB stack" equals "$(probe thread)" ok
check "local_app_data_folder is the user's Local AppData" \
  equals "$(probe app-data)" 'C:\users\ci\AppData\Local'
wine "$probe" terminate >/dev/null 2>"$work/terminate.err" </dev/null
check "an escaping exception ends the program with a failure status" failed $?
check "... and says in one line what was thrown" \
  equals "$(tr -d '\r' <"$work/terminate.err" | tail -n 1)" 'terminate called after throwing: the probe gave up'

probe icon >"$work/icon.txt"
check "the default window icon is the 32 px image of the icon group, with its alpha" \
  "$python" "$here/icon_matches.py" "$repo/icons/icon-32.png" "$work/icon.txt"

# --- the client without a WebView2 runtime ---------------------------------------------
mkdir -p "$work/plain"
cp "$exe" "$work/plain/"
missing='Failed to setup app: error encountered during setup hook: Could not find the webview runtime, make sure it is installed'
wine "$work/plain/Moorhaven.exe" >"$work/plain.out" 2>"$work/plain.err" </dev/null &
client=$!
dialog=$(wait_window Error 15)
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
dialog=$(wait_window Error 15)
check "a loader without a runtime also brings the dialog" test -n "$dialog"
[[ -n $dialog ]] && close_dialog "$dialog" Error
wait_gone "$client"
check "... and the same diagnostic" equals "$(tr -d '\r' <"$work/absent.err")" "$missing"

# --- a loader DLL beside the executable ----------------------------------------------
# With no runtime registered, only the loader DLL (a stand-in for Microsoft's) can lead
# the client to the stand-in runtime.
mkdir -p "$work/runtime"
cp "$exe" "$fake_loader" "$work/runtime/"
FAKE_WEBVIEW2_RUNTIME_DLL=$(winpath "$standin") wine "$work/runtime/Moorhaven.exe" >/dev/null \
  2>"$work/runtime.err" </dev/null &
client=$!
window=$(wait_window Moorhaven 15)
for _ in $(seq 50); do grep -q '^ICoreWebView2Controller.MoveFocus' "$work/engine.log" 2>/dev/null && break; sleep 0.1; done
check "through the loader beside it, the client starts the runtime and shows the site" \
  grep -q '^ICoreWebView2.Navigate "https://community.moorhaven.example/"$' "$work/engine.log"
check "the profile folder is made in Local AppData" test -d "$profile"
if [[ -n $window ]]; then
  xdotool windowsize "$window" 1000 900
  check "the web view takes the window's new client size" logged 'ICoreWebView2Controller.put_Bounds [0,0,1000,900]'
  xdotool windowmove "$window" 40 30
  check "the engine is told when the window moves" \
    logged 'ICoreWebView2Controller.NotifyParentWindowPositionChanged'
  xdotool windowminimize "$window"
  check "a minimised window hides its web view" logged 'ICoreWebView2Controller.put_IsVisible 0'
  rm -f "$work/engine.log"
  xdotool windowactivate "$window"
  check "a restored window shows it again" logged 'ICoreWebView2Controller.put_IsVisible 1'
  check "... and gives it the keyboard focus" logged 'ICoreWebView2Controller.MoveFocus 0'
fi
[[ -n $window ]] && press "$window" alt+F4
wait_gone "$client"
status=$?
check "closing the window ends the client with status 0 ($status)" equals "$status" 0

# --- the stand-in runtime, installed as the runtime's installer records it --------------
install_standin_runtime "$standin"
stable='{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}'

# --- runs of the client through a scenario of engine events -----------------------------
# scenario_run <what> <folder with the client> <scenario> [interface the runtime lacks...]:
# a scenario and the checks of every engine call, on a runtime that may lack interfaces.
scenario_run() {
  local what=$1 folder=$2 scenario=$3 interface
  shift 3
  echo "--- $what"
  { for interface; do printf '{"withhold": "%s"}\n' "$interface"; done; cat "$scenario"; } \
    >"$work/scenario.jsonl"
  rm -f "$work/engine.log" "$work/opened.txt"
  MOORHAVEN_STANDIN_SCENARIO=$(winpath "$work/scenario.jsonl") \
    wine "$folder/Moorhaven.exe" >/dev/null 2>"$work/scenario.err" </dev/null &
  local client=$! window status
  for _ in $(seq 300); do grep -q '^scenario \(done\|stopped\)' "$work/engine.log" 2>/dev/null && break; sleep 0.1; done
  sleep 0.3  # the browser stand-in gets addresses asynchronously
  if "$python" "$here/check_standin_log.py" "$work/engine.log" "$render" "$work/opened.txt" "$scenario" "$@"; then
    echo "ok   (the engine calls above)"
  else
    failures=$((failures + 1))
  fi
  window=$(wait_window Moorhaven 15)
  check "the window stays after its web view was closed" test -n "$window"
  [[ -n $window ]] && press "$window" alt+F4
  wait_gone "$client"
  status=$?
  check "closing the window ends the client with status 0 ($status)" equals "$status" 0
}

mkdir -p "$work/single"
cp "$exe" "$work/single/"
main_scenario=$here/scenario.jsonl
scenario_run "Moorhaven.exe alone (no loader DLL), on a current runtime" "$work/single" "$main_scenario"
scenario_run "a runtime without ICoreWebView2_22: the filters without request source kinds" \
  "$work/single" "$main_scenario" ICoreWebView2_22
scenario_run "a runtime without settings versions 2 to 6 and 9: those settings are skipped" \
  "$work/single" "$main_scenario" ICoreWebView2Settings{2,3,4,5,6,9}
scenario_run "a runtime without ICoreWebView2Environment10: a controller without options" \
  "$work/single" "$main_scenario" ICoreWebView2Environment10
scenario_run "a sign-in redirect as the site loads, then a cancellation the runtime does not take" \
  "$work/single" "$here/scenario_cancel_fails.jsonl"

# A scenario that names no real interface is a mistake of the test: the runtime refuses.
printf '{"withhold": "ICoreWebView2_99"}\n' >"$work/unknown.jsonl"
rm -f "$work/engine.log"
MOORHAVEN_STANDIN_SCENARIO=$(winpath "$work/unknown.jsonl") \
  wine "$work/single/Moorhaven.exe" >/dev/null 2>/dev/null </dev/null &
wait_gone $!
status=$?
check "withholding an interface that does not exist stops the run ($status)" \
  bash -c "[[ $status -ne 0 && $status -ne 124 ]] && grep -qx 'scenario error: no interface named ICoreWebView2_99 to withhold' '$work/engine.log'"

# Microsoft's own loader beside the executable finds the stand-in as the installed runtime
# and starts it as the client's own search does.
if require_webview2_sdk; then
  mkdir -p "$work/microsoft"
  cp "$exe" "$webview2_sdk/x64/WebView2Loader.dll" "$work/microsoft/"
  scenario_run "Microsoft's WebView2Loader.dll beside Moorhaven.exe" "$work/microsoft" "$main_scenario"
elif [[ ${CI:-} == true ]]; then
  failures=$((failures + 1))
fi

# --- two starts on one profile ----------------------------------------------------------
# WebView2 lets every client of a user data folder share one browser process, so on
# Windows each start keeps its own window over the one profile. The stand-in cannot
# show the sharing itself, only that both run side by side and hand it the same folder.
rm -f "$work/engine.log"
pids=()
for run in first second; do
  wine "$work/single/Moorhaven.exe" >/dev/null 2>"$work/$run.err" </dev/null &
  pids+=($!)
  for _ in $(seq 150); do
    [[ $(grep -c '^CreateWebViewEnvironmentWithOptionsInternal ' "$work/engine.log" 2>/dev/null) -ge ${#pids[@]} ]] && break
    sleep 0.1
  done
done
windows=()
for _ in $(seq 150); do
  mapfile -t windows < <(xdotool search --name '^Moorhaven$' 2>/dev/null)
  [[ ${#windows[@]} -ge 2 ]] && break
  sleep 0.1
done
check "a second start on the same profile keeps its own window (${#windows[@]} windows)" \
  equals "${#windows[@]}" 2
folders=$(grep '^CreateWebViewEnvironmentWithOptionsInternal ' "$work/engine.log" | awk '{print $NF}' | sort | uniq -c |
  awk '{print $1}')
check "... and both hand the engine the same profile folder" equals "$folders" 2
for window in "${windows[@]}"; do press "$window" alt+F4; done
for pid in "${pids[@]}"; do
  wait_gone "$pid"
  status=$?
  check "each ends with status 0 when its window closes ($status)" equals "$status" 0
done

# --- engine failures end set-up with the engine's error --------------------------------
for call in CreateWebViewEnvironmentWithOptionsInternal \
  ICoreWebView2Environment10.CreateCoreWebView2ControllerWithOptions \
  ICoreWebView2Settings.put_IsScriptEnabled; do
  printf '{"fail": "%s", "result": "0x80004005"}\n' "$call" >"$work/failing.jsonl"
  MOORHAVEN_STANDIN_SCENARIO=$(winpath "$work/failing.jsonl") \
    wine "$work/single/Moorhaven.exe" >/dev/null 2>"$work/failing.err" </dev/null &
  client=$!
  wait_gone "$client"
  status=$?
  check "a failing $call ends the client with a failure status ($status)" failed "$status"
  check "... and the engine's error text" matches "$(tr -d '\r' <"$work/failing.err")" \
    '^Failed to setup app: error encountered during setup hook: failed to create webview: WebView2 error: [^ ].* \(0x80004005\)$'
done

# --- the profile folder, through create_web_view ---------------------------------------
check "create_web_view makes a profile folder with all its missing parents" \
  equals "$(probe web-view 'C:\users\ci\deep\a\b\c')" "created"
check "... and the folder exists" test -d "$WINEPREFIX/drive_c/users/ci/deep/a/b/c"
touch "$WINEPREFIX/drive_c/users/ci/blocker"
check "a profile folder that cannot be made fails with the system's error" \
  matches "$(probe web-view 'C:\users\ci\blocker\profile')" '^error: .+\(os error [0-9]+\)$'

# --- shell_open -------------------------------------------------------------------------
address='https://example.test/path?a=1&b=two#end'
check "shell_open of an https address succeeds" equals "$(probe open "$address")" ok
for _ in $(seq 50); do grep -qxF "$address" "$work/opened.txt" 2>/dev/null && break; sleep 0.1; done
check "the address reaches the browser unchanged" grep -qxF "$address" "$work/opened.txt"

wine "$probe" open 'moorhaven-nohandler:thing' >"$work/nohandler.out" 2>/dev/null </dev/null &
opener=$!
message=$(wait_window Error 15)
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
  window=$(wait_window 'Moorhaven Probe' 15)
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

# --- the runtime search of the client's own loader ------------------------------------
# Runtimes (the stand-in's DLL) in version folders under C:\rt; each case replaces every
# install record with its own and asks the loader, through the probe, what it found.
for folder in a/131.0.2903.146 b/132.0.1.1 old/86.0.615.99 min/86.0.616.0; do
  mkdir -p "$WINEPREFIX/drive_c/rt/$folder/EBWebView/x64"
  cp "$standin" "$WINEPREFIX/drive_c/rt/$folder/EBWebView/x64/"
done
mkdir -p "$WINEPREFIX/drive_c/rt/nodll/133.0.0.1/EBWebView/x64"
declare -A channel_key=([stable]=$stable [beta]='{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}'
  [dev]='{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}' [canary]='{65C35B14-6C1D-4122-AC46-7148CC9D6497}')
declare -A root_key=([HKLM]='HKEY_LOCAL_MACHINE\Software\Wow6432Node'
  [HKLM64]='HKEY_LOCAL_MACHINE\Software' [HKCU]='HKEY_CURRENT_USER\Software')
install_records() {  # install_records <root>:<channel>:<version folder>...  (HKLM64: the 64-bit view)
  {
    echo 'Windows Registry Editor Version 5.00'
    for root in "${root_key[@]}"; do echo "[-$root\\Microsoft\\EdgeUpdate]"; done
    local record root channel folder
    for record; do
      IFS=: read -r root channel folder <<<"$record"
      echo "[${root_key[$root]}\\Microsoft\\EdgeUpdate\\ClientState\\${channel_key[$channel]}]"
      echo "\"EBWebView\"=\"C:${folder//\\/\\\\}\""
    done
  } >"$work/records.reg"
  wine regedit /S "$(winpath "$work/records.reg")" >/dev/null 2>&1
}
rt='\rt'
runtime_case() {  # runtime_case <what> <expected "installed|version|module"> <records...>
  local what=$1 expected=$2
  shift 2
  install_records "$@"
  check "runtime search: $what" equals "$(probe runtime | sed 's/^[a-z]* //' | paste -sd'|')" "$expected"
}
dll='\EBWebView\x64\EmbeddedBrowserWebView.dll'
a="C:$rt\\a\\131.0.2903.146$dll" b="C:$rt\\b\\132.0.1.1$dll" min="C:$rt\\min\\86.0.616.0$dll"
runtime_case "HKLM before HKCU" "1|131.0.2903.146|$a" "HKCU:stable:$rt\\min\\86.0.616.0" "HKLM:stable:$rt\\a\\131.0.2903.146"
runtime_case "the channel before the root" "1|86.0.616.0|$min" "HKLM:beta:$rt\\b\\132.0.1.1" "HKCU:stable:$rt\\min\\86.0.616.0"
runtime_case "older than 86.0.616.0 is passed over; a beta is named so" "1|132.0.1.1 beta|$b" \
  "HKLM:stable:$rt\\old\\86.0.615.99" "HKCU:beta:$rt\\b\\132.0.1.1"
runtime_case "a version folder without the DLL is passed over" "1|86.0.616.0 dev|$min" \
  "HKLM:stable:$rt\\nodll\\133.0.0.1" "HKLM:dev:$rt\\min\\86.0.616.0"
runtime_case "a record with a trailing backslash is unusable" "0||" "HKLM:stable:$rt\\a\\131.0.2903.146\\"
runtime_case "a record only in the 64-bit view is not seen" "0||" "HKLM64:stable:$rt\\a\\131.0.2903.146"
runtime_case "no record: no runtime" "0||"
WEBVIEW2_RELEASE_CHANNEL_PREFERENCE=1 runtime_case "the channel preference puts Canary first" \
  "1|132.0.1.1 canary|$b" "HKLM:stable:$rt\\a\\131.0.2903.146" "HKLM:canary:$rt\\b\\132.0.1.1"
WEBVIEW2_RELEASE_CHANNELS=1 runtime_case "the channel list leaves out Stable" "1|132.0.1.1 beta|$b" \
  "HKLM:stable:$rt\\a\\131.0.2903.146" "HKLM:beta:$rt\\b\\132.0.1.1"
policy='HKCU\Software\Policies\Microsoft\Edge\WebView2\ReleaseChannels'
wine reg add "$policy" /v moorhaven_probe.exe /d 1 /f >/dev/null 2>&1
runtime_case "an administrator's policy for this executable counts as the variable does" \
  "1|132.0.1.1 beta|$b" "HKLM:stable:$rt\\a\\131.0.2903.146" "HKLM:beta:$rt\\b\\132.0.1.1"
wine reg delete "$policy" /f >/dev/null 2>&1
WEBVIEW2_BROWSER_EXECUTABLE_FOLDER="C:$rt\\nodll\\133.0.0.1" runtime_case \
  "a given folder without the runtime means none, whatever is installed" "0||" "HKLM:stable:$rt\\a\\131.0.2903.146"

# A folder relative to the executable: started with runtime type 1, and the user's profile
# folder wins over the program's.
mkdir -p "$work/probe-runtime/fixed/131.0.1.2/EBWebView/x64"
cp "$probe" "$work/probe-runtime/"
cp "$standin" "$work/probe-runtime/fixed/131.0.1.2/EBWebView/x64/"
rm -f "$work/engine.log"
WEBVIEW2_BROWSER_EXECUTABLE_FOLDER='fixed\131.0.1.2' WEBVIEW2_USER_DATA_FOLDER='C:\users\ci\chosen' \
  wine "$work/probe-runtime/moorhaven_probe.exe" runtime create >"$work/fixed.out" 2>&1 </dev/null
check "runtime search: a folder given relative to the executable is started as type 1" \
  equals "$(tr -d '\r' <"$work/fixed.out" | paste -sd'|')" \
  "installed 1|version 131.0.1.2|module $(winpath "$work/probe-runtime/fixed/131.0.1.2/EBWebView/x64/EmbeddedBrowserWebView.dll")|environment created"
check "... with the user's profile folder" \
  grep -qxF 'CreateWebViewEnvironmentWithOptionsInternal 1 1 "C:\\users\\ci\\chosen"' "$work/engine.log"

finish Wine

#!/usr/bin/env bash
# The Windows installer under Wine, as a member would use it, on a virtual X display:
# its check for the WebView2 runtime, through its pages, without and with a runtime (the
# stand-in); a silent install for one user, the installed client starting from its
# install folder, a silent uninstall that keeps the profile, and one that is asked to
# remove it.
#
#   tests/packaging/wine_installer.sh <cross build folder> [screenshot.png]
#
# Everything the run creates (Wine prefix, HOME, X display, window manager) is its own
# and goes away at the end; KEEP=1 keeps the folder for a look afterwards.
set -uo pipefail

build=$(realpath "${1:?usage: wine_installer.sh <cross build folder> [screenshot.png]}")
screenshot=${2:-}
installer=$(find "$build" -maxdepth 1 -name 'Moorhaven-*-setup.exe' -print -quit)
with_loader=$build/packaging/windows/with-loader-setup.exe
probe=$(find "$build" -name moorhaven_probe.exe -print -quit)
standin=$(find "$build" -path '*standin-runtime/EmbeddedBrowserWebView.dll' -print -quit)
for file in "$installer" "$with_loader" "$probe" "$standin"; do
  [[ -f $file ]] || { echo "missing in the cross build: ${file:-the installer, the probe or the stand-in runtime} (is makensis installed?)" >&2; exit 1; }
done

# shellcheck source=SCRIPTDIR/../session.sh
. "$(dirname "$0")/../session.sh"
session_start installer

wait_absent() {  # wait_absent <path>: NSIS's uninstaller finishes in a copy of itself
  for _ in $(seq 300); do [[ -e $1 ]] || return 0; sleep 0.1; done
  return 1
}

# --- the installer as a file ---------------------------------------------------------
# Wine never asks for elevation, so only the manifest shows that Windows will not either.
manifest=$(wrestool -x --type=24 --name=1 --raw "$installer" 2>/dev/null)
check "the installer asks for no administrator rights" \
  grep -q 'requestedExecutionLevel level="asInvoker"' <<<"$manifest"
# The version block's strings, keys and values run together once the zeros are gone.
version_block=$(wrestool -x --type=16 --name=1 --raw "$installer" 2>/dev/null |
  iconv -f UTF-16LE -t UTF-8 -c | tr -d '\0\n')
for entry in ProductNameMoorhaven ProductVersion1.0.0 CompanyNameLanternfield; do
  check "the installer's version block has $entry" grep -qF "$entry" <<<"$version_block"
done

start_display 1600x1000
start_wine
fake_browser

user_dir=$WINEPREFIX/drive_c/users/$USER
program_dir=$user_dir/AppData/Local/Programs/Moorhaven
shortcut="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Moorhaven.lnk"
profile=$user_dir/AppData/Local/com.lanternfield.moorhaven.desktop
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\com.lanternfield.moorhaven.desktop'
reg_value() {  # reg_value <name> -> the value's data, as `reg query` prints it
  wine reg query "$key" /v "$1" 2>/dev/null </dev/null | tr -d '\r' |
    sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}
install() { wine "$1" /S >"$work/install.log" 2>&1 </dev/null; }
uninstall() {  # uninstall [options]: silent, then waits until its files are gone
  wine "$program_dir/Uninstall.exe" /S "$@" >"$work/uninstall.log" 2>&1 </dev/null
  wait_absent "$program_dir"
}

children() {  # children <window title>: the visible controls in it, one per line
  wine "$probe" children "$1" >"$work/children.txt" 2>/dev/null </dev/null
  tr -d '\r' <"$work/children.txt"
}
wait_control() {  # wait_control <window title> <text of a control>: up to 30 s
  for _ in $(seq 150); do children "$1" | grep -qF "\"$2" && return 0; sleep 0.2; done
  return 1
}
setup='Moorhaven Setup'
wizard="$setup "  # NSIS appends the page's empty subcaption to the wizard's title
missing_runtime='Moorhaven needs the Microsoft Edge WebView2 Runtime, which is not installed on this computer.'
download_page='https://developer.microsoft.com/en-us/microsoft-edge/webview2/'

# --- the runtime check, through the installer's pages ----------------------------------
# Without a runtime: a message first, which offers Microsoft's download page.
wine "$installer" >"$work/interactive.log" 2>&1 </dev/null &
pid=$!
message=$(wait_window "$setup" 30)
wait_control "$setup" '&Yes'
check "without the WebView2 runtime the installer says so first" \
  grep -qF "$missing_runtime" <(children "$setup")
[[ -n $message ]] && press "$message" Return  # Yes: the download page
for _ in $(seq 50); do grep -qxF "$download_page" "$work/opened.txt" 2>/dev/null && break; sleep 0.1; done
check "... and Yes opens Microsoft's download page with the shell" grep -qxF "$download_page" "$work/opened.txt"
check "... and it still offers to install" wait_control "$wizard" '&Install'
press "$(wait_window "$wizard" 5)" Return
check "... installs" wait_control "$wizard" '&Finish'
check "... says on its finish page what to do" wait_control "$wizard" 'Moorhaven is installed. It needs the Microsoft Edge WebView2 Runtime'
check "... and has no box there to start the client" bash -c "! grep -q 'Start Moorhaven' '$work/children.txt'"
press "$(wait_window "$wizard" 5)" Return
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
check "the installer ends with the Finish button" bash -c "! kill -0 $pid 2>/dev/null"
check "... having installed the client" test -f "$program_dir/Moorhaven.exe"
sleep 1
check "... and started nothing" bash -c "[[ -z \$(xdotool search --name '^(Moorhaven|Error)\$' 2>/dev/null) ]]"

# With a runtime (the stand-in, recorded as installed): no message, and a client that starts.
install_standin_runtime "$standin"
rm -f "$work/opened.txt"
wine "$installer" >"$work/interactive.log" 2>&1 </dev/null &
pid=$!
check "with a runtime the installer goes straight to its pages" wait_control "$wizard" '&Install'
check "... without the message" bash -c "! grep -qF 'WebView2' '$work/children.txt'"
press "$(wait_window "$wizard" 5)" Return
check "... installs" wait_control "$wizard" '&Finish'
# The finish page's controls come a moment after its Finish button.
check "... and offers to start the client, ticked" wait_control "$wizard" 'Start Moorhaven'
check "... as a button" grep -q '^Button .*"Start Moorhaven"' "$work/children.txt"
press "$(wait_window "$wizard" 5)" Return
window=$(wait_window Moorhaven 30)
check "Finish starts the installed client, which shows its window" test -n "$window"
[[ -n $window ]] && press "$window" alt+F4
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
check "... and no page was opened" absent "$work/opened.txt"
for _ in $(seq 100); do [[ -z $(xdotool search --name '^Moorhaven$' 2>/dev/null) ]] && break; sleep 0.1; done
uninstall
# The rest runs as before: without a runtime.
wine reg delete 'HKLM\Software\Microsoft\EdgeUpdate' /f /reg:32 >/dev/null 2>&1 </dev/null

# --- a silent install, for this user only --------------------------------------------
install "$installer"
check "the silent install succeeds" equals "$?" 0
check "... and opens no page, though no runtime is installed" absent "$work/opened.txt"
check "the client is in the user's programs folder" test -f "$program_dir/Moorhaven.exe"
check "... with its uninstaller" test -f "$program_dir/Uninstall.exe"
check "no WebView2Loader.dll when the build was given none" absent "$program_dir/WebView2Loader.dll"
check "the Start menu has a Moorhaven shortcut" test -f "$shortcut"
check "the shortcut points at the installed client" \
  grep -qa 'Programs.Moorhaven.Moorhaven\.exe' <(iconv -f UTF-16LE -t UTF-8 -c "$shortcut"; cat "$shortcut")
check "Add/Remove Programs lists the name" equals "$(reg_value DisplayName)" Moorhaven
check "... the version" equals "$(reg_value DisplayVersion)" 1.0.0
check "... the publisher" equals "$(reg_value Publisher)" Lanternfield
check "... the icon" equals "$(reg_value DisplayIcon)" 'C:\users\ci\AppData\Local\Programs\Moorhaven\Moorhaven.exe,0'
check "... and the silent uninstaller" \
  equals "$(reg_value QuietUninstallString)" '"C:\users\ci\AppData\Local\Programs\Moorhaven\Uninstall.exe" /S'
check "nothing is written for all users" \
  absent "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Moorhaven.lnk"

# --- the installed client starts --------------------------------------------------------
# Without a WebView2 runtime in the prefix it shows its window, then the runtime-missing
# dialog over it; closing the dialog ends it.
wine "$program_dir/Moorhaven.exe" >"$work/client.out" 2>&1 </dev/null &
client=$!
dialog=$(wait_window Error 30)
check "the installed client opens its Moorhaven window" \
  bash -c "[[ -n \$(xdotool search --name '^Moorhaven\$') ]]"
check "... and says that the WebView2 runtime is missing" test -n "$dialog"
[[ -n $screenshot ]] && import -display "$DISPLAY" -window root "$screenshot"
# Neither the installer nor the uninstaller touches a running client's files.
wine "$installer" /S >"$work/busy.log" 2>&1 </dev/null
check "a silent install over the running client refuses (exit code 2)" equals "$?" 2
# _?= runs the uninstaller in place instead of from a copy, so that its exit code is seen.
wine "$program_dir/Uninstall.exe" /S '_?=C:\users\ci\AppData\Local\Programs\Moorhaven' \
  >"$work/busy.log" 2>&1 </dev/null
check "a silent uninstall while it runs refuses (exit code 2)" equals "$?" 2
check "... and leaves it installed" \
  bash -c "[[ -f '$program_dir/Moorhaven.exe' && -f '$shortcut' ]]"
[[ -n $dialog ]] && press "$dialog" Return
for _ in $(seq 200); do kill -0 "$client" 2>/dev/null || break; sleep 0.1; done
kill "$client" 2>/dev/null

# --- a silent uninstall keeps the member's profile ----------------------------------
mkdir -p "$profile/EBWebView"
echo "signed in" >"$profile/EBWebView/Cookies"
uninstall
check "the silent uninstall removes the install folder" absent "$program_dir"
check "... the shortcut" absent "$shortcut"
check "... and the Add/Remove Programs entry" equals "$(reg_value DisplayName)" ''
check "... and keeps the profile with the sign-in" test -f "$profile/EBWebView/Cookies"

# --- a given loader goes with the client, and asked to, uninstall removes the profile ---
install "$with_loader"
check "a build given WebView2Loader.dll installs it beside the client" \
  test -f "$program_dir/WebView2Loader.dll"
uninstall /REMOVEPROFILE
check "uninstalling removes the loader with the client" absent "$program_dir"
check "/REMOVEPROFILE removes the profile as well" absent "$profile"

finish installer

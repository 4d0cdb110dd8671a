# shellcheck shell=bash
# Shared by the end-to-end shell tests (sourced, not run): a run's own throwaway
# session and the tally of its checks.
#
#   session_start <name>        a folder of the run's own ($work), with $work/home as
#                               the HOME of what it starts; everything below is undone
#                               when the script exits, and KEEP=1 keeps the folder
#   start_display <W>x<H>       a virtual X display ($DISPLAY) with a window manager, from
#                               tests/with_display.sh, held until the script ends
#   start_wine                  a Wine prefix of the run's own, booted, its environment
#                               (HOME included) exported for every later wine call
#   fake_browser                xdg-open (where Wine hands web addresses) first on the PATH,
#                               writing each address it gets to $work/opened.txt
#   install_standin_runtime <dll> [version]
#                               the stand-in WebView2 runtime in the prefix, recorded as the
#                               runtime's installer records an installed runtime
#   press <X window id> <key>   a key to that window, made active first
#   check <what> <command...>   runs the command and counts it as a failure if it fails;
#                               equals, matches and absent say what differed
#   wait_window <title> <s>     the X id of the window with that exact title
#   finish <label>              the summary line; exits 1 when any check failed
#
# A script with more to undo defines session_cleanup; it runs first on exit.

session_tests=$(dirname "$(realpath "${BASH_SOURCE[0]}")")

session_start() {
  SECONDS=0
  work=$(mktemp -d "/tmp/moorhaven-$1.XXXXXX")
  mkdir -p "$work/home"
  failures=0
  session_display='' session_wine=''
  trap session_end EXIT
}

session_end() {
  declare -F session_cleanup >/dev/null && session_cleanup
  [[ -n $session_wine ]] && wineserver -k >/dev/null 2>&1
  [[ -n $session_display ]] && kill "$session_display" 2>/dev/null && wait "$session_display" 2>/dev/null
  if [[ ${KEEP:-} == 1 ]]; then echo "kept $work"; else rm -rf "$work"; fi
}

start_display() {
  # Without a window manager every closed window costs Wine two seconds, and a screenshot
  # would show no title bar.
  coproc display_holder {
    exec "$session_tests/with_display.sh" --window-manager --log "$work/display.log" "$1"
  }
  # shellcheck disable=SC2154  # set by coproc
  session_display=$display_holder_PID
  read -r DISPLAY <&"${display_holder[0]}" || { echo "no virtual display" >&2; exit 1; }
  export DISPLAY
}

start_wine() {
  # USER names the user's folder (C:\users\ci); the overrides leave out Mono and Gecko,
  # which no test needs, and keep Wine from writing menu entries into HOME.
  export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all USER=ci HOME=$work/home
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  session_wine=1
  # The first wine process's helpers inherit its output and would hold a pipe open: the
  # server is started first and the boot writes to a file.
  wineserver -p >/dev/null 2>&1 </dev/null
  wineboot --init >"$work/boot.log" 2>&1 </dev/null
}

fake_browser() {
  mkdir -p "$work/bin"
  cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$work/opened.txt"
EOF
  chmod +x "$work/bin/xdg-open"
  export PATH=$work/bin:$PATH
}

install_standin_runtime() {  # install_standin_runtime <EmbeddedBrowserWebView.dll> [version]
  local version=${2:-131.0.2903.146}
  local folder="$WINEPREFIX/drive_c/Program Files (x86)/Microsoft/EdgeWebView/Application/$version/EBWebView/x64"
  mkdir -p "$folder"
  cp "$1" "$folder/"
  # /reg:32: the runtime's installer writes the 32-bit view, and that is where it is looked for.
  wine reg add 'HKLM\Software\Microsoft\EdgeUpdate\ClientState\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}' \
    /v EBWebView /d "C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application\\$version" \
    /f /reg:32 >/dev/null 2>&1 </dev/null
}

press() {  # press <X window id> <key>: Wine takes keys only in the window it thinks active
  xdotool windowactivate --sync "$1" >/dev/null 2>&1
  xdotool key "$2"
}

check() {  # check <description> <command...>
  local what=$1
  shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); false; fi
}
equals() { [[ $1 == "$2" ]] || { printf '  expected: %s\n  actual:   %s\n' "$2" "$1"; false; }; }
matches() { [[ $1 =~ $2 ]] || { printf '  expected to match: %s\n  actual: %s\n' "$2" "$1"; false; }; }
absent() { [[ ! -e $1 ]] || { echo "  still there: $1"; false; }; }

wait_window() {  # wait_window <exact title> <seconds> -> its X id
  # Shown windows only: GTK's client leader, never mapped, bears the application's name.
  for _ in $(seq $(($2 * 10))); do
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 | grep . && return 0
    sleep 0.1
  done
  return 1
}

finish() {  # finish <label>
  echo "$1 tests took ${SECONDS} s"
  if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "all $1 checks passed"
}

#!/usr/bin/env bash
# Installs the client's .deb for real with apt-get, starts it the way a menu does (through
# its desktop entry, with gio launch) on a virtual X display, checks that its window
# appears and is matched to the entry, then removes the package again.
#
#   tests/packaging/install_deb.sh <package.deb> [screenshot.png]
#
# It changes the machine, so it runs only as root (CI runs as root on a throwaway
# machine) and never touches a copy of the package installed before it.
set -uo pipefail
skip=77
deb=$(realpath "${1:?usage: install_deb.sh <package.deb> [screenshot.png]}")
screenshot=${2:-}
package=$(dpkg-deb -f "$deb" Package)
entry=/usr/share/applications/com.lanternfield.moorhaven.desktop.desktop

if [[ $(id -u) -ne 0 ]]; then
  echo "skipped: installing $package needs root (CI runs this as root)"
  exit $skip
fi
installed() { dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; }
if installed; then
  echo "skipped: $package is already installed on this machine; this test leaves it alone"
  exit $skip
fi

# shellcheck source=SCRIPTDIR/../session.sh
. "$(dirname "$0")/../session.sh"
session_start deb
client=''
apt() { DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=300 "$@" >>"$work/apt.log" 2>&1; }
session_cleanup() {
  [[ -n $client ]] && kill "$client" 2>/dev/null
  installed && apt remove "$package"
}

# --- apt-get install ./package.deb ------------------------------------------------------
apt install --no-install-recommends "$deb"
check "apt-get installs the package" installed || { tail -20 "$work/apt.log"; exit 1; }
check "the client is on the PATH" equals "$(command -v moorhaven)" /usr/bin/moorhaven
check "the menu has its entry" test -f "$entry"
check "the theme has its icon" test -f /usr/share/icons/hicolor/48x48/apps/com.lanternfield.moorhaven.desktop.png

# --- launched through the desktop entry ---------------------------------------------------
# A fresh user: a home and XDG folders of this run's own, and a window manager, so the
# screenshot shows the title bar as a desktop would.
start_display 1400x900
env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" HOME="$work/home" USER=member \
  XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" XDG_CACHE_HOME="$work/home/cache" \
  gio launch "$entry" >"$work/launch.log" 2>&1
check "gio launch starts the entry" equals "$?" 0
window=$(wait_window Moorhaven 30)
check "the Moorhaven window appears" test -n "$window"
if [[ -n $window ]]; then
  client=$(xdotool getwindowpid "$window")
  check "it is the installed client" equals "$(readlink "/proc/$client/exe")" /usr/bin/moorhaven
  wm_class=$(xprop -id "$window" WM_CLASS)
  startup_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
  check "its WM_CLASS class is the entry's StartupWMClass ($startup_class)" \
    equals "${wm_class##*, }" "\"$startup_class\""
  check "its WM_CLASS instance is the entry's name, as its Wayland application id is" \
    equals "$(sed 's/^[^=]*= "\([^"]*\)".*/\1/' <<<"$wm_class")" "$(basename "$entry" .desktop)"
  if [[ -n $screenshot ]]; then
    sleep 2  # let the first page settle
    import -display "$DISPLAY" -window root "$screenshot"
  fi
  kill "$client"
  for _ in $(seq 100); do kill -0 "$client" 2>/dev/null || break; sleep 0.1; done
  client=''
fi

# --- apt-get remove -------------------------------------------------------------------------
apt remove "$package"
check "apt-get removes the package" bash -c "! dpkg-query -W -f='\${Status}' $package 2>/dev/null | grep -q 'ok installed'"
check "... with the client, its entry and its icons" \
  bash -c "[[ ! -e /usr/bin/moorhaven && ! -e $entry ]] && ! compgen -G '/usr/share/icons/hicolor/*/apps/com.lanternfield.moorhaven.desktop.png' >/dev/null"

finish package

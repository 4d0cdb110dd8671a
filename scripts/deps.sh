# Debian packages the client and its tests need; sourced by run.sh and test.sh.
# Installs only what is missing, so a prepared machine starts at once.

run_packages=(
  build-essential cmake ninja-build pkg-config
  # msgfmt compiles the message catalogues (po/) and translates the menu entry and metainfo.
  gettext
  libgtk-3-dev libwebkit2gtk-4.1-dev nlohmann-json3-dev libidn2-dev libicu-dev libbrotli-dev brotli
  xvfb xauth x11-utils xdotool openbox imagemagick dbus-x11 python3
  # EGL and GLES headers for the GPU probe (the libraries are opened at run time).
  libegl-dev libgles-dev
  # Spelling dictionaries for text fields (the engine finds them through enchant).
  hunspell-en-us hunspell-en-gb
)

test_packages=(
  "${run_packages[@]}"
  libgtest-dev libbenchmark-dev
  mingw-w64 g++-mingw-w64-x86-64-posix wine wine64 icoutils python3-pefile
  chromium
  clang-19 libclang-rt-19-dev clang-tidy-19 clang-format
  nsis desktop-file-utils appstream dpkg-dev file libglib2.0-bin
  # The end-to-end tests read what GTK shows (menus, the find bar, the print dialog)
  # from the accessibility tree.
  at-spi2-core python3-gi gir1.2-atspi-2.0
  # Headless Wayland compositors for the client under Wayland: weston (the window draws
  # its own title bar there) and sway (xdg-activation).
  weston sway
  # Debian's package checker, run over the .deb.
  lintian
)

# Only the benchmarks need these: the browsers the client is measured against.
bench_packages=(
  libbenchmark-dev surf chromium iproute2 dbus
)

install_packages() {
  local missing=()
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "Some packages are missing; run this as root (or with sudo) to install them." >&2
    return 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Node.js may come from elsewhere than Debian (with its own npm); add Debian's only
# when there is none.
install_node() {
  command -v node >/dev/null && command -v npm >/dev/null && return 0
  install_packages nodejs npm
}

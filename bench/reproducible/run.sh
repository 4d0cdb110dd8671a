#!/usr/bin/env bash
# Makes the packages of one commit twice, from two clones in folders of different names
# and depths, and compares them byte for byte: the .deb (the Linux build and cpack, as
# scripts/test.sh makes it) and, with the mingw-w64 toolchain and makensis, the Windows
# installer. Time stamps come from the commit (SOURCE_DATE_EPOCH unless the environment
# sets one).
#
#   bash bench/reproducible/run.sh [commit, default HEAD] [build jobs, default 3]
#
# Prints each package's SHA-256 from both builds and "identical" or "DIFFERENT", and
# exits 1 when one differs. Both builds stay in the temporary folder it names, for cmp
# or diffoscope.
set -euo pipefail
cd "$(dirname "$0")/../.."
commit=$(git rev-parse --verify "${1:-HEAD}^{commit}")
jobs=${2:-3}
work=$(mktemp -d -t moorhaven-reproducible.XXXXXX)
echo "Two builds of $commit in $work"

clones=("$work/a/moorhaven" "$work/second/build-of-the-same/commit")
windows=false
command -v x86_64-w64-mingw32-g++ >/dev/null && command -v makensis >/dev/null && windows=true

for clone in "${clones[@]}"; do
  git clone -q --no-checkout . "$clone"
  git -C "$clone" checkout -q "$commit"
  cmake -S "$clone" -B "$clone/build/linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMOORHAVEN_TESTS=OFF >"$clone/configure-linux.log"
  cmake --build "$clone/build/linux" -j "$jobs" >"$clone/build-linux.log"
  (cd "$clone/build/linux" && cpack -G DEB >"$clone/cpack.log")
  if $windows; then
    cmake -S "$clone" -B "$clone/build/windows" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DMOORHAVEN_TESTS=OFF \
      >"$clone/configure-windows.log"
    cmake --build "$clone/build/windows" -j "$jobs" >"$clone/build-windows.log"
  fi
done

status=0
compare() {
  local name=$1 one=$2 two=$3
  local sum_one sum_two
  sum_one=$(sha256sum <"$one" | cut -d' ' -f1)
  sum_two=$(sha256sum <"$two" | cut -d' ' -f1)
  if [[ $sum_one == "$sum_two" ]]; then
    echo "$name: identical, sha256 $sum_one"
  else
    echo "$name: DIFFERENT, sha256 $sum_one and $sum_two"
    status=1
  fi
}
for package in "${clones[0]}"/build/linux/packages/*.deb; do
  compare "$(basename "$package")" "$package" "${clones[1]}/build/linux/packages/$(basename "$package")"
done
if $windows; then
  for installer in "${clones[0]}"/build/windows/*-setup.exe; do
    compare "$(basename "$installer")" "$installer" "${clones[1]}/build/windows/$(basename "$installer")"
  done
else
  echo "No mingw-w64 toolchain or makensis: the Windows installer was not compared."
fi
exit $status

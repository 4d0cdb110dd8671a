#!/bin/bash
# The size of Moorhaven.exe as members download it (cross build, Release, stripped),
# its sections, and what it is made of: the same objects linked again unstripped with
# a map, summed per library and per object.
#
#   bash bench/exe_size/exe_size.sh [cross build folder] [rows]
#
# The folder (default build/windows) is configured and built when it is not yet.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$repo/build/windows}")
rows=${2:-25}
if [[ ! -f $build/build.ninja ]]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" >/dev/null
fi
cmake --build "$build" --target moorhaven_client >/dev/null
exe=$build/Moorhaven.exe
echo "Moorhaven.exe: $(stat -c %s "$exe") bytes"
echo
echo "sections (bytes):"
x86_64-w64-mingw32-size -A "$exe" | awk '$1 ~ /^\./ { printf "  %-8s %9d\n", $1, $2 }'

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The link command as the build runs it, without -s, with a map, into the scratch folder.
link=$(ninja -C "$build" -t commands moorhaven_client | tail -n 1)
link=${link#: && }
link=${link% && :}
link=${link// -s / }
link=${link/-o Moorhaven.exe/-o $scratch/unstripped.exe -Wl,-Map,$scratch/map.txt}
(cd "$build" && eval "$link")
echo
python3 "$(dirname "$0")/map_sizes.py" "$scratch/map.txt" "$rows"

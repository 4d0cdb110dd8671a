#!/usr/bin/env bash
# Installs what is missing, builds both targets (the Linux client natively, Moorhaven.exe
# with the mingw-w64 cross toolchain) and runs every test in one CTest run: unit tests,
# page scripts in Chromium, the Linux client under Xvfb, the Windows executable under
# Wine, and a short fuzzing smoke run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
install_packages "${test_packages[@]}"
install_node

jobs=$(nproc)
cmake -S . -B build/windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
cmake --build build/windows -j "$jobs"

cmake -S . -B build/linux -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMOORHAVEN_WINDOWS_BUILD_DIR="$PWD/build/windows"
cmake --build build/linux -j "$jobs"

cd build/linux
ctest --output-on-failure -j "$(( jobs < 4 ? jobs : 4 ))" "$@"

#!/usr/bin/env bash
# Installs what is missing, builds both targets (the Linux client natively, Moorhaven.exe
# with the mingw-w64 cross toolchain) and runs every test in one CTest run: unit tests,
# page scripts in Chromium, the Linux client under Xvfb, the Windows executable under
# Wine, and a short fuzzing smoke run. The unit tests run first under ASan and UBSan,
# the bridge's under ThreadSanitizer, and clang-format and clang-tidy read the sources.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
install_packages "${test_packages[@]}"
install_node

jobs=$(nproc)
# Every C and C++ file as .clang-format lays it out; a second before anything is built.
scripts/check_format.sh

# Warnings fail the build, and a test whose tool is missing fails the configure step
# rather than quietly going unregistered.
strict=(-DMOORHAVEN_WERROR=ON -DMOORHAVEN_REQUIRE_ALL_TESTS=ON)
cmake --preset windows "${strict[@]}"
cmake --build build/windows -j "$jobs"

cmake --preset linux "${strict[@]}"
cmake --build build/linux -j "$jobs"

# The unit tests once more, built with ASan and UBSan.
cmake --preset sanitize -DMOORHAVEN_WERROR=ON
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

# The bridge's unit tests under ThreadSanitizer: its task pool and atomics.
cmake --preset tsan -DMOORHAVEN_WERROR=ON
cmake --build --preset tsan -j "$jobs"
TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/bridge/bridge_tests

# clang-tidy over the sources the Linux build compiled (.clang-tidy).
JOBS=$jobs scripts/clang_tidy.sh build/linux

cd build/linux
ctest --output-on-failure -j "$(( jobs < 4 ? jobs : 4 ))" "$@"

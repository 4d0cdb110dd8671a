#!/bin/sh
# Builds every fuzz target with clang, ASan and UBSan, and runs each one briefly.
#
#   fuzz/smoke.sh [seconds per target, default 45]
#
# Needs the Debian packages clang-19 and libclang-rt-19-dev. (clang 14 and 16 cannot
# use GCC 12's <expected>; clang 19 can, so the fuzz build shares the normal build's
# standard library.) Installs nothing itself. MOORHAVEN_FUZZ_BUILD names the build
# folder (default build-fuzz), CC_FUZZ and CXX_FUZZ the compilers.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-45}
build=${MOORHAVEN_FUZZ_BUILD:-"$here/build-fuzz"}
cc=${CC_FUZZ:-clang-19}
cxx=${CXX_FUZZ:-clang++-19}

for tool in "$cc" "$cxx"; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "fuzz/smoke.sh: $tool not found; install clang-19 and libclang-rt-19-dev" >&2
    exit 2
  fi
done

# Libraries are instrumented too (fuzzer-no-link), so a fault inside them is caught
# where it happens; UBSan findings abort instead of scrolling past.
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S "$here" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_C_FLAGS="$sanitizers -fsanitize=fuzzer-no-link" \
  -DCMAKE_CXX_FLAGS="$sanitizers -fsanitize=fuzzer-no-link" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" \
  -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers" \
  -DMOORHAVEN_FUZZ=ON -DMOORHAVEN_TESTS=OFF -DMOORHAVEN_BENCHMARKS=OFF >/dev/null

status=0
mkdir -p "$build/fuzz-corpus"
while read -r name binary source; do
  [ -n "$name" ] || continue
  log="$build/fuzz-corpus/$name.log"
  if ! cmake --build "$build" --target "$name" >"$log" 2>&1; then
    echo "FAILED to build: $name" >&2
    tail -n 30 "$log" >&2
    status=1
    continue
  fi
  corpus="$build/fuzz-corpus/$name"
  mkdir -p "$corpus"
  # A room may keep seed inputs in seeds/<target>/ or, shared by its targets, seeds/.
  seeds=""
  for dir in "$source/seeds/$name" "$source/seeds"; do
    if [ -d "$dir" ]; then
      seeds=$dir
      break
    fi
  done
  # ... and a dictionary of tokens in <target>.dict.
  dict=""
  if [ -f "$source/$name.dict" ]; then
    dict="-dict=$source/$name.dict"
  fi
  echo "== $name ($seconds s)"
  # shellcheck disable=SC2086
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
      UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$binary" $dict -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$build/fuzz-corpus/$name-" "$corpus" $seeds >>"$log" 2>&1; then
    echo "FAILED: $name (log: $log)" >&2
    tail -n 40 "$log" >&2
    status=1
  else
    grep -E "^Done [0-9]+ runs" "$log" || tail -n 1 "$log"
  fi
done <"$build/fuzz_targets.txt"
exit $status

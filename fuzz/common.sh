# Shared by smoke.sh and long.sh (sourced, not run): the sanitizer build of the fuzz
# targets and where each target finds its seeds and dictionary.
#
# Needs the Debian packages clang-19 and libclang-rt-19-dev. (clang 14 and 16 cannot
# use GCC 12's <expected>; clang 19 can, so the fuzz build shares the normal build's
# standard library.) MOORHAVEN_FUZZ_BUILD names the build folder (default build-fuzz),
# CC_FUZZ and CXX_FUZZ the compilers.

fuzz_here=$(cd "$(dirname "$0")/.." && pwd)
fuzz_build=${MOORHAVEN_FUZZ_BUILD:-"$fuzz_here/build-fuzz"}

# Configures the clang build with ASan and UBSan; the targets are then listed in
# $fuzz_build/fuzz_targets.txt as "name binary room-folder".
fuzz_configure() {
  cc=${CC_FUZZ:-clang-19}
  cxx=${CXX_FUZZ:-clang++-19}
  for tool in "$cc" "$cxx"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "$0: $tool not found; install clang-19 and libclang-rt-19-dev" >&2
      exit 2
    fi
  done
  # Libraries are instrumented too (fuzzer-no-link), so a fault inside them is caught
  # where it happens; UBSan findings abort instead of scrolling past.
  sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  cmake -S "$fuzz_here" -B "$fuzz_build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_C_FLAGS="$sanitizers -fsanitize=fuzzer-no-link" \
    -DCMAKE_CXX_FLAGS="$sanitizers -fsanitize=fuzzer-no-link" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" \
    -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers" \
    -DMOORHAVEN_FUZZ=ON -DMOORHAVEN_TESTS=OFF -DMOORHAVEN_BENCHMARKS=OFF >/dev/null
}

# A room may keep seed inputs in seeds/<target>/ or, shared by its targets, seeds/.
# Prints the folder, or nothing.
fuzz_seeds() {
  for dir in "$2/seeds/$1" "$2/seeds"; do
    if [ -d "$dir" ]; then
      echo "$dir"
      return
    fi
  done
}

# ... and a dictionary of tokens in <target>.dict. Prints the file, or nothing.
fuzz_dict() {
  if [ -f "$2/$1.dict" ]; then
    echo "$2/$1.dict"
  fi
}

# What every run passes to a target besides its corpus.
fuzz_env="ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
fuzz_limits="-max_len=4096 -timeout=10 -rss_limit_mb=2048"

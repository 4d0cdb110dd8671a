#!/usr/bin/env bash
# clang-tidy (.clang-tidy's checks) over the program's own sources, as the Linux build
# compiles them: run after that build, which writes build/linux/compile_commands.json.
# clang-tidy 19, the fuzzing build's clang: 14 cannot read the tree (its concepts are too
# old for libstdc++'s std::expected).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build/linux}
jobs=${JOBS:-$(nproc)}
run-clang-tidy-19 -clang-tidy-binary clang-tidy-19 -p "$build" -j "$jobs" -quiet \
  "^${root}/(src|context|opener|tests)/"

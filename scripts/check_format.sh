#!/usr/bin/env bash
# Fails when a C or C++ file the repository tracks is not as the root .clang-format
# lays it out; `clang-format -i <file>` puts one right.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.c' '*.h' '*.cpp' '*.hpp' | xargs -0 clang-format --dry-run --Werror

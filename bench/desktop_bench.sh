#!/usr/bin/env bash
# Shared by the desktop benches: installs what is missing, builds TARGETs into
# build/bench (Release) and runs COMMAND from the repository's root, in a private network
# namespace when it can, so the bench's fixed loopback port never meets anyone else's.
#   bench/desktop_bench.sh TARGET... -- COMMAND...
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
install_packages "${run_packages[@]}" "${bench_packages[@]}"

targets=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  targets+=("$1")
  shift
done
shift
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOORHAVEN_TESTS=OFF \
  -DMOORHAVEN_BENCHMARKS=ON >/dev/null
cmake --build build/bench --target "${targets[@]}" >/dev/null

if unshare -n true 2>/dev/null; then
  exec unshare -n bash -c 'ip link set lo up && exec "$@"' bench "$@"
fi
exec "$@"

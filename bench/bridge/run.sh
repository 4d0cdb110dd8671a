#!/usr/bin/env bash
# The command bridge in the real client, under Xvfb: refused calls against no-op
# fetches of the same custom scheme, and the memory of the client's process tree.
#   bench/bridge/run.sh [--clients N]   N clients one after another (1 by default)
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/deps.sh
install_packages "${run_packages[@]}" "${bench_packages[@]}"

cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOORHAVEN_TESTS=OFF \
  -DMOORHAVEN_BENCHMARKS=ON >/dev/null
cmake --build build/bench --target moorhaven_bench_bridge >/dev/null

command=(python3 bench/bridge/bridge_bench.py --client "$PWD/build/bench/bench/bridge/moorhaven-bench-bridge" "$@")
if unshare -n true 2>/dev/null; then
  exec unshare -n bash -c 'ip link set lo up && exec "$@"' bench "${command[@]}"
fi
exec "${command[@]}"

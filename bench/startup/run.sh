#!/usr/bin/env bash
# Start-up and memory of the Linux client beside surf and chromium --app, under Xvfb.
#   bench/startup/run.sh [--runs N]               interleaved runs (9 by default) and ratios
#   bench/startup/run.sh --breakdown [--runs N]   the client's start-up step by step
# Runs in a private network namespace when it can, so its fixed loopback port never
# meets anyone else's.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/deps.sh
install_packages "${run_packages[@]}" "${bench_packages[@]}"

cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOORHAVEN_TESTS=OFF \
  -DMOORHAVEN_BENCHMARKS=ON >/dev/null
cmake --build build/bench --target moorhaven_bench_startup startup_trace >/dev/null

command=(python3 bench/startup/startup_bench.py --client "$PWD/build/bench/bench/startup/moorhaven-bench-startup"
         --trace-library "$PWD/build/bench/bench/startup/libstartup_trace.so" "$@")
if unshare -n true 2>/dev/null; then
  exec unshare -n bash -c 'ip link set lo up && exec "$@"' bench "${command[@]}"
fi
exec "${command[@]}"

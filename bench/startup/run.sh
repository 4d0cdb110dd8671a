#!/usr/bin/env bash
# Start-up and memory of the Linux client beside surf and chromium --app, under Xvfb.
#   bench/startup/run.sh [--runs N] [--baseline-client PATH] [--surf-own-size]
#                                                            interleaved runs and ratios
#   bench/startup/run.sh --breakdown [--runs N]                the client's start-up step by step
set -euo pipefail
built=build/bench/bench/startup
exec bash "$(dirname "$0")/../desktop_bench.sh" moorhaven_bench_startup startup_trace window_size -- \
  python3 bench/startup/startup_bench.py --client "$built/moorhaven-bench-startup" \
  --trace-library "$built/libstartup_trace.so" --window-size-library "$built/libwindow_size.so" "$@"

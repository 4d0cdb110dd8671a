#!/usr/bin/env bash
# The command bridge in the real client, under Xvfb: refused calls against no-op
# fetches of the same custom scheme, and the memory of the client's process tree.
#   bench/bridge/run.sh [--clients N]   N clients one after another (1 by default)
#                       [--only noop|refused]   one kind of request alone
set -euo pipefail
exec bash "$(dirname "$0")/../desktop_bench.sh" moorhaven_bench_bridge -- \
  python3 bench/bridge/bridge_bench.py --client build/bench/bench/bridge/moorhaven-bench-bridge "$@"

#!/bin/sh
# Builds every fuzz target with clang, ASan and UBSan, and runs each one briefly.
#
#   fuzz/smoke.sh [seconds per target, default 45]
#
# Installs nothing itself; see common.sh for what it needs and the variables it reads.
set -eu

. "$(dirname "$0")/common.sh"
seconds=${1:-45}
fuzz_configure

status=0
mkdir -p "$fuzz_build/fuzz-corpus"
while read -r name binary source; do
  [ -n "$name" ] || continue
  log="$fuzz_build/fuzz-corpus/$name.log"
  if ! cmake --build "$fuzz_build" --target "$name" >"$log" 2>&1; then
    echo "FAILED to build: $name" >&2
    tail -n 30 "$log" >&2
    status=1
    continue
  fi
  corpus="$fuzz_build/fuzz-corpus/$name"
  mkdir -p "$corpus"
  seeds=$(fuzz_seeds "$name" "$source")
  dict=$(fuzz_dict "$name" "$source")
  echo "== $name ($seconds s)"
  # shellcheck disable=SC2086
  if ! env $fuzz_env "$binary" ${dict:+"-dict=$dict"} -max_total_time="$seconds" $fuzz_limits \
      -artifact_prefix="$fuzz_build/fuzz-corpus/$name-" "$corpus" $seeds >>"$log" 2>&1; then
    echo "FAILED: $name (log: $log)" >&2
    tail -n 40 "$log" >&2
    status=1
  else
    grep -E "^Done [0-9]+ runs" "$log" || tail -n 1 "$log"
  fi
done <"$fuzz_build/fuzz_targets.txt"
exit $status

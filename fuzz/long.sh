#!/usr/bin/env bash
# Runs every fuzz target to a number of executions, several at once, keeping what each
# run learns for the next: the corpus grows in a folder outside the build, and the
# dictionary entries libFuzzer recommends at the end are added to the room's own.
#
#   fuzz/long.sh [executions per target, default 10000000] [targets at once, default 3]
#                [target...]
#
# Names after the numbers run those targets only, in that order (default: all of them).
# MOORHAVEN_FUZZ_STORE names the kept folder (default fuzz-corpus at the top of the
# source tree): <target>/ is the corpus, <target>.dict the dictionary the next run uses,
# <target>.log the last run's output, <target>-crash-* (and leak-, timeout-, oom-) what
# it found. Prints a line per target: executions, execs/s, seconds, coverage, findings.
# Exits 1 when a target found anything. Not part of the test suite: a run to the default
# takes between a quarter of an hour and an hour per target.
set -euo pipefail

. "$(dirname "$0")/common.sh"
runs=${1:-10000000}
parallel=${2:-3}
shift $(($# < 2 ? $# : 2))
store=${MOORHAVEN_FUZZ_STORE:-"$fuzz_here/fuzz-corpus"}

fuzz_configure
mkdir -p "$store"

# One target's run; writes its summary line to $store/<target>.summary.
run_target() {
  local name=$1 binary=$2 source=$3
  local corpus="$store/$name" log="$store/$name.log" learned="$store/$name.learned.dict"
  local seeds room_dict
  seeds=$(fuzz_seeds "$name" "$source")
  room_dict=$(fuzz_dict "$name" "$source")
  mkdir -p "$corpus"
  touch "$learned"
  # The room's tokens first, then what earlier runs recommended, each entry once.
  cat ${room_dict:+"$room_dict"} "$learned" | awk 'NF && !seen[$0]++' >"$store/$name.dict"

  local dict_arg=""
  if [ -s "$store/$name.dict" ]; then
    dict_arg="-dict=$store/$name.dict"
  fi

  local before after start status=0
  before=$(find "$store" -maxdepth 1 -name "$name-*" -type f | wc -l)
  start=$(date +%s)
  # shellcheck disable=SC2086
  env $fuzz_env "$binary" -runs="$runs" -print_final_stats=1 ${dict_arg:+"$dict_arg"} \
    $fuzz_limits -artifact_prefix="$store/$name-" "$corpus" ${seeds:+"$seeds"} \
    >"$log" 2>&1 || status=$?
  local seconds=$(($(date +%s) - start))
  after=$(find "$store" -maxdepth 1 -name "$name-*" -type f | wc -l)

  # Keep the recommended entries without their use counts. libFuzzer prints other bytes
  # as octal escapes but reads only hexadecimal ones back.
  sed -n '/^###### Recommended dictionary/,/^###### End of recommended dictionary/p' "$log" |
    grep '^"' | sed 's/[[:space:]]*# Uses:.*$//' |
    perl -pe 's/\\(\\|"|[0-7]{3})/length($1) == 3 ? sprintf("\\x%02x", oct($1)) : "\\$1"/ge' \
      >>"$learned" || true
  awk 'NF && !seen[$0]++' "$learned" >"$learned.tmp" && mv "$learned.tmp" "$learned"

  local executed rate last
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [^ ]+' || true)
  printf '%-24s execs %-9s  execs/s %-6s  %6s s  %s  corpus files %s  findings %s  exit %s\n' \
    "$name" "${executed:-?}" "${rate:-?}" "$seconds" "${last:-cov: ?}" \
    "$(find "$corpus" -type f | wc -l)" "$((after - before))" "$status" >"$store/$name.summary"
}

# The targets to run, as lines of fuzz_targets.txt.
chosen=$(mktemp)
trap 'rm -f "$chosen"' EXIT
if [ $# -eq 0 ]; then
  cp "$fuzz_build/fuzz_targets.txt" "$chosen"
else
  : >"$chosen"
  for name in "$@"; do
    if ! grep "^$name " "$fuzz_build/fuzz_targets.txt" >>"$chosen"; then
      echo "$0: no fuzz target $name" >&2
      exit 2
    fi
  done
fi

# shellcheck disable=SC2046
cmake --build "$fuzz_build" -j "$parallel" --target $(cut -d' ' -f1 "$chosen") >/dev/null

status=0
while read -r name binary source; do
  [ -n "$name" ] || continue
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
    wait -n || true
  done
  echo "== $name: $runs executions (log: $store/$name.log)"
  run_target "$name" "$binary" "$source" &
done <"$chosen"
wait

echo
while read -r name _; do
  [ -n "$name" ] || continue
  cat "$store/$name.summary"
  if ! grep -q 'findings 0  exit 0$' "$store/$name.summary"; then
    status=1
  fi
done <"$chosen"
exit $status

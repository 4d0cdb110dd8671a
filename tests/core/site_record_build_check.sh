#!/bin/sh
# Configuring or building a client with a faulty site record fails with the diagnostic
# a start would print, after the record's file name; a duplicated member is a warning.
#
#   site_record_build_check.sh <source dir> <checker already built> <scratch dir>
set -u

source=$1
checker=$2
scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# expect_line <log> <exact line>
expect_line() {
  if ! grep -Fxq -- "$2" "$1"; then
    fail "no line \"$2\" in $1:"
    tail -n 20 "$1"
  fi
}

# 1. The Linux build's configure stops at a faulty record. (The name has a space and a
# control character, which the diagnostic escapes.)
record="$scratch/faulty $(printf '\033')record.json"
printf '{"name": "x", "url": "community", "domain": "d"}\n' >"$record"
if cmake -S "$source" -B "$scratch/linux" -G Ninja -DMOORHAVEN_TESTS=OFF \
    -DMOORHAVEN_SITE_RECORD="$record" -DMOORHAVEN_SITE_RECORD_CHECKER="$checker" \
    >"$scratch/linux.log" 2>&1; then
  fail "configuring with $record succeeded"
fi
expect_line "$scratch/linux.log" \
  "$scratch/faulty <U+001B>record.json: url: missing-scheme-non-relative-URL"

# 2. The Windows cross build builds its own checker for this machine, not for Windows,
# and stops at a UTF-16 record.
record="$scratch/utf16.json"
printf '\377\376{\000}\000' >"$record"
if cmake -S "$source" -B "$scratch/windows" -G Ninja -DMOORHAVEN_TESTS=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$source/cmake/mingw-w64-x86_64.cmake" \
    -DMOORHAVEN_SITE_RECORD="$record" >"$scratch/windows.log" 2>&1; then
  fail "cross configuring with $record succeeded"
fi
expect_line "$scratch/windows.log" "$record: app.json: parse error at line 1, column 1: \
the text is UTF-16 (little-endian, with a byte order mark), not UTF-8"
if [ "$(head -c 4 "$scratch/windows/site-record-check/moorhaven_site_record_check" | od -An -c | tr -d ' ')" != '177ELF' ]; then
  fail "the cross build's checker is not a program of this machine"
fi

# 3. A duplicated member only warns; a record broken after configuring stops the build,
# which configures again first.
record="$scratch/edited.json"
printf '{"url": "https://a.example/", "domain": "a.example", "name": "A", "name": "B"}\n' >"$record"
if ! cmake -S "$source" -B "$scratch/edited" -G Ninja -DMOORHAVEN_TESTS=OFF \
    -DMOORHAVEN_SITE_RECORD="$record" -DMOORHAVEN_SITE_RECORD_CHECKER="$checker" \
    >"$scratch/edited.log" 2>&1; then
  fail "configuring with a duplicated member failed"
  tail -n 20 "$scratch/edited.log"
fi
expect_line "$scratch/edited.log" \
  "$record: warning: member \"name\" appears 2 times; a start uses the last one"
sleep 1  # a later modification time than the configure's, however coarse the clock
printf '{"url": "https://a.example/", "domain": "a.example", "name": "\377"}\n' >"$record"
if cmake --build "$scratch/edited" --target moorhaven_url >"$scratch/build.log" 2>&1; then
  fail "building after the record broke succeeded"
fi
expect_line "$scratch/build.log" "$record: app.json: parse error at line 1, column 63: \
the text is not UTF-8: invalid byte <0xFF>"

if [ "$failures" -eq 0 ]; then
  echo "site record build check: ok"
fi
exit "$failures"

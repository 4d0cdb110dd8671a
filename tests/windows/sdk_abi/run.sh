#!/usr/bin/env bash
# Our WebView2 declarations (src/webview2/com.hpp) against Microsoft's SDK header: one
# program built against each with the mingw-w64 cross compiler, both run under Wine, and
# what they print (IIDs, bases, vtable slots and method types, enumerator values, struct
# layouts, loader function types) must be the same, line for line. What is compared is
# all that com.hpp declares: describe_abi.py fails on a declaration it cannot read, and
# the counts it read are checked against the raw text, Microsoft's header and the output.
#
#   tests/windows/sdk_abi/run.sh
#
# The SDK's files are not part of this repository: they are looked for in
# ../shared/vendor/webview2-sdk-1.0.3351.48 beside the repository's folder, or where
# MOORHAVEN_WEBVIEW2_SDK points. Without them the test is skipped (exit 77), except in CI
# (CI=true), where it must run.
set -uo pipefail
here=$(dirname "$(realpath "$0")")
repo=$(realpath "$here/../../..")
source "$here/../webview2_sdk.sh"
require_webview2_sdk || exit $?
compiler=x86_64-w64-mingw32-g++-posix
for tool in "$compiler" wine; do
  command -v "$tool" >/dev/null && continue
  [[ ${CI:-} == true ]] && { echo "FAIL $tool is missing in CI" >&2; exit 1; }
  echo "skipped: $tool is not installed (scripts/deps.sh lists it)"
  exit 77
done

# shellcheck source=SCRIPTDIR/../../session.sh
. "$repo/tests/session.sh"
session_start sdk-abi

# WebView2.h includes "EventToken.h", which mingw-w64 ships in lower case.
mkdir -p "$work/shim"
echo '#include <eventtoken.h>' >"$work/shim/EventToken.h"

# The generator reads com.hpp whole (a declaration it cannot read fails), counts what it
# read against the raw text and against Microsoft's header, and prints the counts.
for side in ours microsoft; do
  python3 "$here/describe_abi.py" "$repo/src/webview2/com.hpp" "$webview2_sdk/include/WebView2.h" \
    "$side" "$work/$side.cpp" 2>>"$work/notes.txt" >"$work/counts.txt" ||
    { grep '^FAIL' "$work/notes.txt"; exit 1; }
  "$compiler" -std=c++20 -O0 -static -Wno-attributes -I"$repo/src" -I"$work/shim" \
    -I"$webview2_sdk/include" "$work/$side.cpp" -o "$work/$side.exe" -lole32 -luuid ||
    { echo "FAIL the program against the $side declarations does not build"; exit 1; }
done
sort -u "$work/notes.txt"

start_wine
for side in ours microsoft; do
  wine "$work/$side.exe" >"$work/$side.txt" 2>"$work/$side.err" </dev/null ||
    { echo "FAIL the $side program did not run:"; cat "$work/$side.err"; exit 1; }
  tr -d '\r' <"$work/$side.txt" >"$work/$side.clean"
done

read -r interfaces methods enumerations enumerators structs <"$work/counts.txt"
printed="$(grep -c ' iid ' "$work/ours.clean") $(grep -c ' slot ' "$work/ours.clean") \
$(grep -c ' enum size ' "$work/ours.clean") $(grep -c ' = ' "$work/ours.clean") $(grep -c ' struct size ' "$work/ours.clean")"
check "the program printed all that com.hpp declares ($printed)" \
  equals "$printed" "$interfaces $methods $enumerations $enumerators $structs"
check "our $interfaces interfaces, $methods methods, $enumerations enumerations ($enumerators values) and $structs value struct are Microsoft's" \
  diff -u --label com.hpp --label WebView2.h "$work/ours.clean" "$work/microsoft.clean"
check "... and every method was found in its vtable" bash -c "! grep -q ' slot -1 ' '$work/ours.clean'"
finish "WebView2 SDK ABI"

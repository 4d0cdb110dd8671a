#!/bin/sh
# The page scripts' mutation run: bash tests/mutation/js/run.sh [build directory] [stryker options]
# Needs the linux build's render_page_scripts and bridge_test_host (default build/linux)
# and Debian's Chromium; installs Stryker and the test packages from their lock files.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=$root/build/linux
if [ $# -gt 0 ] && [ -d "$1" ]; then build=$1; shift; fi
build=$(cd "$build" && pwd)
export RENDER_PAGE_SCRIPTS="$build/tests/js/render_page_scripts"
export BRIDGE_TEST_HOST="$build/tests/bridge/bridge_test_host"
for tool in "$RENDER_PAGE_SCRIPTS" "$BRIDGE_TEST_HOST"; do
  [ -x "$tool" ] || { echo "missing $tool: build the linux preset first" >&2; exit 2; }
done
[ -d "$root/tests/js/node_modules" ] || (cd "$root/tests/js" && npm ci --no-audit --no-fund)
[ -d "$here/node_modules" ] || (cd "$here" && npm ci --no-audit --no-fund)
export MUTATION_REPORT_DIR="${MUTATION_REPORT_DIR:-$build/mutation-js}"
cd "$root"
exec "$here/node_modules/.bin/stryker" run "$here/stryker.config.mjs" "$@"

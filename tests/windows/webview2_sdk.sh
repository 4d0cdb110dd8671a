# shellcheck shell=bash
# Sourced by the tests that use Microsoft's WebView2 SDK files (its header, its loader
# DLL). Those files are never part of this repository: CI puts them beside the clone, in
# ../shared/vendor/webview2-sdk-1.0.3351.48; MOORHAVEN_WEBVIEW2_SDK may name another copy.
#
#   require_webview2_sdk     sets $webview2_sdk; when the folder is absent says so and
#                            returns 77 (skipped), or 1 in CI (CI=true), where it must be there

require_webview2_sdk() {
  local root
  root=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../..")
  webview2_sdk=${MOORHAVEN_WEBVIEW2_SDK:-$root/../shared/vendor/webview2-sdk-1.0.3351.48}
  [[ -f $webview2_sdk/include/WebView2.h && -f $webview2_sdk/x64/WebView2Loader.dll ]] && return 0
  if [[ ${CI:-} == true ]]; then
    echo "FAIL Microsoft's WebView2 SDK files are missing in CI: no $webview2_sdk" >&2
    return 1
  fi
  echo "skipped: Microsoft's WebView2 SDK files are not at $webview2_sdk (set MOORHAVEN_WEBVIEW2_SDK to use a copy elsewhere)"
  return 77
}

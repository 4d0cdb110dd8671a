// The Windows platform: the Win32 window shell with this engine.
#include "platform/platform.hpp"
#include "webview2/engine.hpp"
#include "win32/window_shell.hpp"

namespace moorhaven::os {

Result<Platform> create_platform(const AppContext& context) {
  auto shell = win32::start_shell(context);
  if (!shell) return std::unexpected(shell.error());
  return Platform{std::move(*shell), std::make_unique<webview2::WebView2Engine>()};
}

}  // namespace moorhaven::os

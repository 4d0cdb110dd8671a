#pragma once
// The environment options object the engine reads when it starts: implemented by the
// program. Versions 6 (browser extensions) and 8 (scroll-bar style) are separate
// interfaces beside the first, not a chain, so the object answers for each.
#include <string>

#include "webview2/com_ptr.hpp"

namespace moorhaven::webview2 {

struct EnvironmentSettings {
  std::wstring additional_browser_arguments;
  std::wstring language;
  std::wstring target_compatible_browser_version;
  bool browser_extensions = false;
  COREWEBVIEW2_SCROLLBAR_STYLE scroll_bar_style = COREWEBVIEW2_SCROLLBAR_STYLE_DEFAULT;
};

// The runtime version whose interfaces this program was written against.
inline constexpr wchar_t k_target_browser_version[] = L"145.0.3800.47";

ComPtr<ICoreWebView2EnvironmentOptions> make_environment_options(EnvironmentSettings settings);

// The user's interface language as a locale name ("en-US"), empty when the system has none.
std::wstring user_interface_language();

}  // namespace moorhaven::webview2

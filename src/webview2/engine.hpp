#pragma once
// The WebView2 engine: finds the installed runtime once, at start, and turns a
// WebViewSettings record into a web view in a window of the Win32 shell.
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.hpp"
#include "webview2/loader.hpp"
#include "win32/system.hpp"

namespace moorhaven::webview2 {

class WebView2Engine final : public WebViewEngine {
 public:
  WebView2Engine() = default;
  // This engine has no custom schemes of its own: scheme N is served as http://N.localhost.
  std::string custom_scheme_origin(std::string_view scheme) const override {
    return "http://" + std::string(scheme) + ".localhost";
  }
  Result<std::shared_ptr<WebView>> create_web_view(Window& parent,
                                                   WebViewSettings settings) override;
  // The engine takes the input in windows of its own: only its IsUserInitiated tells.
  Activation::Source activation_source() const override {
    return Activation::Source::engine_gestures;
  }

 private:
  RuntimeLoader loader_;
};

// Tells the user that the runtime is missing and where to get it; returns when the
// dialog is closed.
void show_runtime_missing_dialog();

// Creates the folder (a path with '\' only) and any missing parents; an existing folder
// is left alone.
Result<void> create_folder_with_parents(const std::wstring& folder);

}  // namespace moorhaven::webview2

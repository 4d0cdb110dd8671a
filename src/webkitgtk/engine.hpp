#pragma once
// The WebKitGTK 4.1 web engine.
#include <webkit2/webkit2.h>

#include <map>
#include <string>

#include "gtk/gobject_ptr.hpp"
#include "platform/platform.hpp"
#include "webkitgtk/rendering_path.hpp"

namespace moorhaven::webkitgtk {

class Engine final : public WebViewEngine {
 public:
  // WebKitGTK serves real custom schemes; pages reach them under the host "localhost".
  std::string custom_scheme_origin(std::string_view scheme) const override {
    return std::string(scheme) + "://localhost";
  }
  Result<std::shared_ptr<WebView>> create_web_view(Window& parent,
                                                   WebViewSettings settings) override;
  // GTK hands the view's presses to the program before the engine (activation.cpp).
  Activation::Source activation_source() const override { return Activation::Source::presses; }

 private:
  // The context of the settings' profile: made at its first web view, shared after.
  Result<gtk::GObjectPtr<WebKitWebContext>> web_context(const WebViewSettings& settings);

  std::map<std::string, gtk::GObjectPtr<WebKitWebContext>> contexts_;
  RenderingPathChoice rendering_;
};

}  // namespace moorhaven::webkitgtk

#pragma once
// The WebKitGTK 4.1 web engine.
#include "platform/platform.hpp"

namespace moorhaven::webkitgtk {

class Engine final : public WebViewEngine {
 public:
  // WebKitGTK serves real custom schemes; pages reach them under the host "localhost".
  std::string custom_scheme_origin(std::string_view scheme) const override {
    return std::string(scheme) + "://localhost";
  }
  Result<std::shared_ptr<WebView>> create_web_view(Window& parent,
                                                   WebViewSettings settings) override;
};

}  // namespace moorhaven::webkitgtk

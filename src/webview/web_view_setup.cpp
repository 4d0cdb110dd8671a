#include "webview/web_view_setup.hpp"

#include <string>

namespace moorhaven {

std::string browser_arguments(const WebViewSettings& settings) {
  if (settings.additional_browser_arguments) return *settings.additional_browser_arguments;
  // The engine's pop-up mini menus on selections and in PDFs, and its reputation checks,
  // have no place in a single-site client.
  std::string arguments = "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection";
  switch (settings.proxy.kind) {
    case Proxy::Kind::none:
      break;
    case Proxy::Kind::http:
      arguments += " --proxy-server=http://" + settings.proxy.host + ":" +
                   std::to_string(settings.proxy.port);
      break;
    case Proxy::Kind::socks5:
      arguments += " --proxy-server=socks5://" + settings.proxy.host + ":" +
                   std::to_string(settings.proxy.port);
      break;
  }
  if (settings.autoplay) arguments += " --autoplay-policy=no-user-gesture-required";
  return arguments;
}

std::optional<std::string> resolve_profile_folder(const std::optional<std::string>& local_app_data,
                                                  std::string_view identifier) {
  if (!local_app_data || local_app_data->empty()) return std::nullopt;
  std::string folder = *local_app_data;
  if (folder.back() != '/' && folder.back() != '\\') folder += '/';
  folder += identifier;
  return folder;
}

std::string map_custom_scheme_address(std::string_view address,
                                      std::span<const std::string> schemes, bool secure) {
  for (const std::string& scheme : schemes) {
    if (address.size() > scheme.size() + 3 && address.starts_with(scheme) &&
        address.substr(scheme.size(), 3) == "://") {
      std::string mapped = secure ? "https://" : "http://";
      mapped += scheme;
      mapped += '.';
      mapped += address.substr(scheme.size() + 3);
      return mapped;
    }
  }
  return std::string(address);
}

}  // namespace moorhaven

/*
 * Derives strings both engines take from a settings record: the browser switches, the proxy
 * address and the profile folder. Each function reads only its arguments, and browser_arguments
 * builds its proxy switch with proxy_address.
 */
#include "webview/web_view_setup.hpp"

#include <string>

namespace moorhaven {

std::string browser_arguments(const WebViewSettings& settings) {
  // Arguments given in the settings replace the whole string, dropping the default switches, the
  // proxy and autoplay.
  if (settings.additional_browser_arguments) return *settings.additional_browser_arguments;
  // The engine's pop-up mini menus on selections and in PDFs, and its reputation checks,
  // have no place in a single-site client.
  std::string arguments = "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection";
  if (settings.proxy.kind != Proxy::Kind::none) {
    arguments += " --proxy-server=" + proxy_address(settings.proxy);
  }
  if (settings.autoplay) arguments += " --autoplay-policy=no-user-gesture-required";
  return arguments;
}

std::string proxy_address(const Proxy& proxy) {
  switch (proxy.kind) {
    case Proxy::Kind::none:
      break;
    case Proxy::Kind::http:
      return "http://" + proxy.host + ":" + std::to_string(proxy.port);
    case Proxy::Kind::socks5:
      return "socks5://" + proxy.host + ":" + std::to_string(proxy.port);
  }
  // Kind none, and any value outside the enum, gives the empty string.
  return {};
}

std::optional<std::string> resolve_profile_folder(const std::optional<std::string>& local_app_data,
                                                  std::string_view identifier) {
  if (!local_app_data || local_app_data->empty()) return std::nullopt;
  std::string folder = *local_app_data;
  // The empty case has returned above, so back() exists. "C:\Data" with "app" gives "C:\Data/app",
  // and "C:\Data\" gives "C:\Data\app".
  if (folder.back() != '/' && folder.back() != '\\') folder += '/';
  folder += identifier;
  return folder;
}

}  // namespace moorhaven

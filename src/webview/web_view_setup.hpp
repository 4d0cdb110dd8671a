#pragma once
// The portable half of preparing a web view: values both engines derive from a
// WebViewSettings record the same way.
#include <optional>
#include <string>
#include <string_view>

#include "platform/web_view_settings.hpp"

namespace moorhaven {

// The engine's command-line switches: the defaults, then the proxy and autoplay.
std::string browser_arguments(const WebViewSettings& settings);

// The proxy as both engines take it, "http://host:port" or "socks5://host:port"; empty
// for none.
std::string proxy_address(const Proxy& proxy);

// The per-user profile folder: the local application-data folder joined with the
// application identifier. Absent when the system has no such folder. Paths are UTF-8
// text joined with '/', which both systems accept; a backend turns them into what its
// system calls take at the edge.
std::optional<std::string> resolve_profile_folder(const std::optional<std::string>& local_app_data,
                                                  std::string_view identifier);

// The engine keeps its own data in this sub-folder of the profile folder.
inline constexpr std::string_view k_engine_data_folder = "EBWebView";

}  // namespace moorhaven

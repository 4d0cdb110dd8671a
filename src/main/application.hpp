#pragma once
// The assembled application: everything the set-up step and the web views draw on.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/bridge.hpp"
#include "bridge/extension.hpp"
#include "context/app_context.hpp"
#include "context/content_server.hpp"
#include "navigation/hand_outs.hpp"
#include "platform/platform.hpp"

namespace moorhaven {

// The schemes every web view registers: local content (the one the content server
// answers) and the command transport.
inline constexpr std::string_view k_content_scheme = k_local_scheme;
inline constexpr std::string_view k_command_scheme = "hostcall";

struct Application {
  AppContext context;
  std::string invoke_key;
  std::vector<Extension> extensions;  // in registration order
  Platform platform;
  std::shared_ptr<Bridge> bridge;
  ShellOpen shell_open;
  // Each window's hand-outs to the system, for the commands that hand out addresses.
  std::shared_ptr<HandOutRegistry> hand_outs;
  // Where the engine keeps what the member does, claimed at start; absent when the system
  // names no folder for it.
  std::optional<std::string> profile_folder;
};

// Fills what every web view gets from the application rather than from its window:
// the profile folder, the document-start scripts around the view's own, the two local
// schemes and the message channel.
void prepare_web_view(Application& app, std::string_view window_label, WebViewSettings& settings);

}  // namespace moorhaven

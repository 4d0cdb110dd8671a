#pragma once
// The backend's own page scripts, embedded from the .js files beside this header.
#include <string_view>

namespace moorhaven::webkitgtk::scripts {
extern const std::string_view host_channel;  // page world: the hostChannel global
extern const std::string_view close_route;   // page world: window.close() to the host
extern const std::string_view host_relay;    // isolated world: relay with the sender
extern const std::string_view history_keys;  // isolated world: Alt+Left, Alt+Right
}  // namespace moorhaven::webkitgtk::scripts

// The Linux platform: GTK's window shell with this engine.
#include "platform/platform.hpp"
#include "gtk/window_shell.hpp"
#include "webkitgtk/engine.hpp"

namespace moorhaven::os {

Result<Platform> create_platform(const AppContext& context) {
  auto shell = gtk::start_shell(context);
  if (!shell) return std::unexpected(shell.error());
  return Platform{std::move(*shell), std::make_unique<webkitgtk::Engine>()};
}

}  // namespace moorhaven::os

/*
 * Builds the start-up context from the caller's identifier and icon, the built-in product name and
 * content table; permissions keep their default construction.
 */
#include "context/app_context.hpp"

#include <utility>

namespace moorhaven {

AppContext build_app_context(std::string_view identifier, std::optional<WindowIcon> icon) {
  AppContext context;
  context.config.identifier = std::string(identifier);
  context.config.product_name = std::string(k_product_name);
  context.content = builtin_content_table();
  context.default_window_icon = std::move(icon);
  return context;
}

}  // namespace moorhaven

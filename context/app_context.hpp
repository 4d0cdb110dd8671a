#pragma once
// The data built into the program, assembled once at start-up and never changed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "context/content_table.hpp"
#include "context/permissions.hpp"
#include "product_identity.h"

namespace moorhaven {

// Identity, from the build's one description of the product (cmake/identity.cmake),
// which the packages and the executable's version block share.
inline constexpr std::string_view k_product_name = MOORHAVEN_PRODUCT_NAME;
inline constexpr std::string_view k_main_label = "main";

// Pixels in R, G, B, A order, rows top to bottom; rgba.size() == width * height * 4.
struct WindowIcon {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const WindowIcon&) const = default;
};

// What the platform names the program by. The identifier is the executable's own, the
// one its profile folder is named after.
struct AppConfig {
  std::string identifier;
  std::string product_name;
};

struct AppContext {
  AppConfig config;
  ContentTable content;
  std::optional<WindowIcon> default_window_icon;
  PermissionTables permissions;
};

// Fills every field from constants; the icon comes from `icon`, loaded by the platform.
AppContext build_app_context(std::string_view identifier, std::optional<WindowIcon> icon);

}  // namespace moorhaven

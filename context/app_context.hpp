#pragma once
// The data built into the program, assembled once at start-up and never changed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "context/content_table.hpp"
#include "context/permissions.hpp"

namespace moorhaven {

// Identity. The identifier names the per-user folder that holds the engine's profile.
inline constexpr std::string_view k_product_name = "Moorhaven";
inline constexpr std::string_view k_main_binary_name = "Moorhaven";
inline constexpr std::string_view k_version_text = "1.0.0";
inline constexpr std::string_view k_identifier = "com.lanternfield.moorhaven.desktop";
inline constexpr std::string_view k_package_name = "moorhaven-desktop";
inline constexpr std::string_view k_main_label = "main";

struct SemanticVersion {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::string pre_release;
  std::string build;
  bool operator==(const SemanticVersion&) const = default;
};
// Parses "MAJOR.MINOR.PATCH[-PRE][+BUILD]"; absent on malformed text.
std::optional<SemanticVersion> parse_semantic_version(std::string_view text);

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
  std::string package_name;
};

// Pixels in R, G, B, A order, rows top to bottom; rgba.size() == width * height * 4.
struct WindowIcon {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const WindowIcon&) const = default;
};

enum class PagePattern { brownfield };

struct AppConfig {
  // Identity, in declaration order.
  std::optional<std::string> schema;
  std::optional<std::string> product_name;
  std::optional<std::string> main_binary_name;
  std::optional<std::string> version;
  std::string identifier;
  // Application section: everything off or empty; the main window is made by code.
  bool freeze_prototype = false;
  PagePattern pattern = PagePattern::brownfield;
  bool with_global_scripting_object = false;
  // Build section (no run-time effect).
  std::string content_directory;
  // Packaging section (no run-time effect).
  std::vector<std::string> packaging_icons;
};

struct AppContext {
  AppConfig config;
  ContentTable content;
  std::optional<WindowIcon> default_window_icon;
  std::optional<std::vector<std::uint8_t>> app_icon;
  PackageInfo package;
  PagePattern pattern = PagePattern::brownfield;
  PermissionTables permissions;
  std::optional<std::vector<std::string>> extension_global_scripts;
};

// Fills every field from constants; the icon comes from `icon`, loaded by the platform.
AppContext build_app_context(std::optional<WindowIcon> icon);

}  // namespace moorhaven

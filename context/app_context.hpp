#pragma once
// The data built into the program, assembled once at start-up and never changed.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "context/content_table.hpp"
#include "context/permissions.hpp"
#include "product_identity.h"

namespace moorhaven {

// Identity, from the build's one description of the product (cmake/identity.cmake),
// which the packages and the executable's version block share. The identifier names
// the per-user folder that holds the engine's profile.
inline constexpr std::string_view k_product_name = MOORHAVEN_PRODUCT_NAME;
inline constexpr std::string_view k_main_binary_name = MOORHAVEN_MAIN_BINARY_NAME;
inline constexpr std::string_view k_version_text = MOORHAVEN_VERSION_TEXT;
inline constexpr std::string_view k_identifier = MOORHAVEN_IDENTIFIER;
inline constexpr std::string_view k_package_name = MOORHAVEN_PACKAGE_NAME;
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

// A window declared in the configuration (this program declares none).
struct WindowConfig {
  std::string label;
  std::string title;
};

// Serving local files by path to pages; off, with nothing in scope.
struct LocalFileScheme {
  bool enabled = false;
  std::vector<std::string> scope;
};

struct AppConfig {
  // Identity, in declaration order.
  std::optional<std::string> schema;
  std::optional<std::string> product_name;
  std::optional<std::string> main_binary_name;
  std::optional<std::string> version;
  std::string identifier;
  // Application section: everything off or empty; the main window is made by code.
  std::vector<WindowConfig> windows;
  std::optional<std::string> content_security_policy;
  std::optional<std::string> dev_content_security_policy;
  bool freeze_prototype = false;
  bool disable_policy_modification = false;
  LocalFileScheme local_file_scheme;
  PagePattern pattern = PagePattern::brownfield;
  std::vector<std::string> capabilities;
  std::optional<std::vector<std::pair<std::string, std::string>>> extra_response_headers;
  std::optional<std::string> tray_icon;
  bool with_global_scripting_object = false;
  // Build section (no run-time effect).
  std::string content_directory;
  std::optional<std::string> dev_server_address;
  std::optional<std::string> build_runner;
  // Packaging section (no run-time effect).
  std::vector<std::string> packaging_icons;
  std::optional<std::string> fixed_webview_runtime_folder;
  // Extension settings, by extension name, as JSON text.
  std::map<std::string, std::string> extension_settings;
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

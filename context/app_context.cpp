#include "context/app_context.hpp"

#include <charconv>
#include <utility>

namespace moorhaven {
namespace {

bool is_identifier_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool is_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A numeric part: digits without a leading zero, within 64 bits.
std::optional<std::uint64_t> parse_number(std::string_view text) {
  if (!is_digits(text) || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Dot-separated, non-empty identifiers of [0-9A-Za-z-]; pre-release numbers may not
// start with a zero.
bool valid_identifiers(std::string_view text, bool numbers_without_leading_zero) {
  for (;;) {
    std::size_t dot = text.find('.');
    std::string_view part = text.substr(0, dot);
    if (part.empty()) return false;
    for (char c : part) {
      if (!is_identifier_char(c)) return false;
    }
    if (numbers_without_leading_zero && is_digits(part) && part.size() > 1 && part[0] == '0') {
      return false;
    }
    if (dot == std::string_view::npos) return true;
    text.remove_prefix(dot + 1);
  }
}

}  // namespace

std::optional<SemanticVersion> parse_semantic_version(std::string_view text) {
  SemanticVersion version;
  if (std::size_t plus = text.find('+'); plus != std::string_view::npos) {
    std::string_view build = text.substr(plus + 1);
    if (!valid_identifiers(build, false)) return std::nullopt;
    version.build = build;
    text = text.substr(0, plus);
  }
  if (std::size_t dash = text.find('-'); dash != std::string_view::npos) {
    std::string_view pre_release = text.substr(dash + 1);
    if (!valid_identifiers(pre_release, true)) return std::nullopt;
    version.pre_release = pre_release;
    text = text.substr(0, dash);
  }
  std::uint64_t* const parts[] = {&version.major, &version.minor, &version.patch};
  for (std::size_t i = 0; i < 3; ++i) {
    std::size_t dot = i < 2 ? text.find('.') : text.size();
    if (dot == std::string_view::npos) return std::nullopt;
    auto number = parse_number(text.substr(0, dot));
    if (!number) return std::nullopt;
    *parts[i] = *number;
    text.remove_prefix(i < 2 ? dot + 1 : dot);
  }
  return version;
}

AppContext build_app_context(std::optional<WindowIcon> icon) {
  AppConfig config;
  config.product_name = std::string(k_product_name);
  config.main_binary_name = std::string(k_main_binary_name);
  config.version = std::string(k_version_text);
  config.identifier = std::string(k_identifier);
  config.pattern = PagePattern::brownfield;
  config.content_directory = "../dist";
  config.packaging_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                            "icons/icon.icns", "icons/icon.ico"};

  AppContext context;
  context.config = std::move(config);
  context.content = builtin_content_table();
  context.default_window_icon = std::move(icon);
  context.package.name = std::string(k_product_name);
  // The text is a constant of this program; it always parses.
  context.package.version = parse_semantic_version(k_version_text).value_or(SemanticVersion{});
  context.package.package_name = std::string(k_package_name);
  context.pattern = PagePattern::brownfield;
  return context;
}

}  // namespace moorhaven

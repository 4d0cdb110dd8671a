/*
 * Tests parse_semantic_version against accepted and rejected version strings. Also checks that
 * build_app_context fills an AppContext with a fixed built-in identity, taking only the default
 * window icon from its argument.
 */
#include <gtest/gtest.h>

#include "context/app_context.hpp"

namespace moorhaven {
namespace {

// A version is three dot-separated numbers with an optional "-" prerelease and "+" build part.
// Build metadata may keep leading zeros ("007"), but a numeric prerelease identifier may not
// ("1.0.0-01" fails).
TEST(ParseSemanticVersion, AcceptsOnlyWellFormedVersions) {
  EXPECT_EQ(parse_semantic_version("1.0.0"), (SemanticVersion{1, 0, 0, "", ""}));
  EXPECT_EQ(parse_semantic_version("10.20.30-rc.1+build.007"),
            (SemanticVersion{10, 20, 30, "rc.1", "build.007"}));
  EXPECT_EQ(parse_semantic_version("1.2.3+b-1"), (SemanticVersion{1, 2, 3, "", "b-1"}));
  EXPECT_EQ(parse_semantic_version("1.2.3-x-y.0"), (SemanticVersion{1, 2, 3, "x-y.0", ""}));
  // The rejects cover missing or extra parts, leading zeros, empty identifiers, "_", a "v" prefix,
  // a trailing space and signs. 18446744073709551616 is 2^64, one past what a 64-bit unsigned
  // number holds.
  for (const char* bad :
       {"", "1", "1.0", "1.0.0.0", "01.0.0", "1.00.0", "1.0.0-", "1.0.0+", "1.0.0-01", "1.0.0-a..b",
        "1.0.0-a_b", "v1.0.0", "1.0.0 ", "-1.0.0", "18446744073709551616.0.0", "1.+0.0"}) {
    EXPECT_EQ(parse_semantic_version(bad), std::nullopt) << bad;
  }
}

TEST(BuildAppContext, FillsTheBuiltInIdentity) {
  // A 2x2 icon takes 4*4 bytes: four pixels of four bytes each.
  WindowIcon icon{std::vector<std::uint8_t>(4 * 4, 0xff), 2, 2};
  AppContext context = build_app_context(icon);

  const AppConfig& config = context.config;
  EXPECT_EQ(config.schema, std::nullopt);
  EXPECT_EQ(config.product_name, "Moorhaven");
  EXPECT_EQ(config.main_binary_name, "Moorhaven");
  EXPECT_EQ(config.version, "1.0.0");
  EXPECT_EQ(config.identifier, "com.lanternfield.moorhaven.desktop");
  EXPECT_TRUE(config.windows.empty());
  EXPECT_EQ(config.content_security_policy, std::nullopt);
  EXPECT_FALSE(config.freeze_prototype);
  EXPECT_FALSE(config.local_file_scheme.enabled);
  EXPECT_TRUE(config.capabilities.empty());
  EXPECT_EQ(config.extra_response_headers, std::nullopt);
  EXPECT_EQ(config.content_directory, "../dist");
  EXPECT_EQ(
      config.packaging_icons,
      (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                "icons/icon.icns", "icons/icon.ico"}));
  EXPECT_EQ(config.fixed_webview_runtime_folder, std::nullopt);
  EXPECT_TRUE(config.extension_settings.empty());

  EXPECT_EQ(context.package.name, "Moorhaven");
  EXPECT_EQ(context.package.package_name, "moorhaven-desktop");
  EXPECT_EQ(context.package.version, (SemanticVersion{1, 0, 0, "", ""}));
  EXPECT_TRUE(context.package.authors.empty());
  EXPECT_TRUE(context.package.description.empty());

  // The icon comes back unchanged, and nullopt in gives nullopt out.
  EXPECT_EQ(context.default_window_icon, icon);
  EXPECT_EQ(context.app_icon, std::nullopt);
  EXPECT_EQ(context.pattern, PagePattern::brownfield);
  EXPECT_EQ(context.extension_global_scripts, std::nullopt);
  // The content table starts with a single key.
  EXPECT_EQ(context.content.keys(), std::vector<std::string>{"/index.html"});
  EXPECT_EQ(build_app_context(std::nullopt).default_window_icon, std::nullopt);
}

}  // namespace
}  // namespace moorhaven

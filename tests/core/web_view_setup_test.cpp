#include "webview/web_view_setup.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace moorhaven {
namespace {

TEST(BrowserArguments, FollowTheRecord) {
  WebViewSettings settings;
  EXPECT_EQ(browser_arguments(settings),
            "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
            "--autoplay-policy=no-user-gesture-required");
  settings.autoplay = false;
  settings.proxy = Proxy{Proxy::Kind::socks5, "127.0.0.1", 1080};
  EXPECT_EQ(browser_arguments(settings),
            "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
            "--proxy-server=socks5://127.0.0.1:1080");
  settings.additional_browser_arguments = "--custom";
  EXPECT_EQ(browser_arguments(settings), "--custom");
}

TEST(ProfileFolder, JoinsTheIdentifierOrStaysAbsent) {
  EXPECT_EQ(resolve_profile_folder("/data", "com.lanternfield.moorhaven.desktop"),
            "/data/com.lanternfield.moorhaven.desktop");
  // A folder given with its separator (a drive's root, say) gets no second one.
  EXPECT_EQ(resolve_profile_folder("/data/", "id"), "/data/id");
  EXPECT_EQ(resolve_profile_folder("D:\\", "id"), "D:\\id");
  EXPECT_EQ(resolve_profile_folder(std::nullopt, "id"), std::nullopt);
  EXPECT_EQ(resolve_profile_folder(std::string(), "id"), std::nullopt);
}

TEST(CustomSchemeAddress, MapsOnlyRegisteredSchemes) {
  const std::vector<std::string> schemes = {"hostapp", "hostcall"};
  const struct {
    const char* in;
    bool secure;
    const char* out;
  } cases[] = {
      {"hostapp://localhost", false, "http://hostapp.localhost"},
      {"hostapp://localhost/a?b#c", true, "https://hostapp.localhost/a?b#c"},
      {"hostcall://localhost/x", false, "http://hostcall.localhost/x"},
      {"https://community.moorhaven.example/", false, "https://community.moorhaven.example/"},
      {"hostappx://localhost", false, "hostappx://localhost"},
      {"hostapp:/localhost", false, "hostapp:/localhost"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(map_custom_scheme_address(c.in, schemes, c.secure), c.out) << c.in;
  }
}

}  // namespace
}  // namespace moorhaven

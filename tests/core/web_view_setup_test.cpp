/*
 * Checks two helpers of the web view setup. One builds the browser's command-line string from
 * WebViewSettings. The other joins a base folder and an identifier into a profile folder.
 */
#include "webview/web_view_setup.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace moorhaven {
namespace {

TEST(BrowserArguments, FollowTheRecord) {
  WebViewSettings settings;
  // With default settings, the disabled-features flag and the autoplay flag are joined by one
  // space.
  EXPECT_EQ(browser_arguments(settings),
            "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
            "--autoplay-policy=no-user-gesture-required");
  settings.autoplay = false;
  settings.proxy = Proxy{Proxy::Kind::socks5, "127.0.0.1", 1080};
  EXPECT_EQ(browser_arguments(settings),
            "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
            "--proxy-server=socks5://127.0.0.1:1080");
  settings.proxy = Proxy{Proxy::Kind::http, "proxy.example", 8080};
  EXPECT_EQ(browser_arguments(settings),
            "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
            "--proxy-server=http://proxy.example:8080");
  // Once additional arguments are set, the result is exactly that text, with neither the disabled
  // features nor the proxy added.
  settings.additional_browser_arguments = "--custom";
  EXPECT_EQ(browser_arguments(settings), "--custom");
}

TEST(ProfileFolder, JoinsTheIdentifierOrStaysAbsent) {
  EXPECT_EQ(resolve_profile_folder("/data", "com.lanternfield.moorhaven.desktop"),
            "/data/com.lanternfield.moorhaven.desktop");
  // A folder given with its separator (a drive's root, say) gets no second one.
  EXPECT_EQ(resolve_profile_folder("/data/", "id"), "/data/id");
  // A trailing backslash counts as a separator too, so none is inserted.
  EXPECT_EQ(resolve_profile_folder("D:\\", "id"), "D:\\id");
  // An absent or an empty base folder both give no profile folder.
  EXPECT_EQ(resolve_profile_folder(std::nullopt, "id"), std::nullopt);
  EXPECT_EQ(resolve_profile_folder(std::string(), "id"), std::nullopt);
}

}  // namespace
}  // namespace moorhaven

// The Windows backend's arithmetic and pixel rules, checked natively.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "context/icon_pixels.hpp"
#include "webview2/loader_rules.hpp"
#include "win32/dpi_math.hpp"

namespace moorhaven {
namespace {

using win32::PhysicalSize;

TEST(DpiMath, LogicalSizesScaleWithTheMonitor) {
  struct Case {
    LogicalSize logical;
    std::uint32_t dpi;
    PhysicalSize physical;
  };
  const Case cases[] = {
      {{1280, 820}, 96, {1280, 820}},    // 100 %: the initial client area
      {{1280, 820}, 144, {1920, 1230}},  // 150 %
      {{400, 560}, 144, {600, 840}},     // the minimum at 150 %
      {{1280, 820}, 120, {1600, 1025}},  // 125 %
      {{1280, 820}, 168, {2240, 1435}},  // 175 %
      {{401, 1}, 120, {501, 1}},         // 501.25 and 1.25 round down
      {{1, 3}, 144, {2, 5}},             // 1.5 and 4.5 round up
      {{400, 560}, 192, {800, 1120}},    // 200 %
  };
  for (const Case& c : cases) {
    EXPECT_EQ(win32::to_physical(c.logical, c.dpi), c.physical)
        << c.logical.width << "x" << c.logical.height << " at " << c.dpi;
  }
}

TEST(DpiMath, TheMinimumTrackSizeAddsTheFrame) {
  // A frame of 8 + 8 pixels across and 31 + 8 down, as a 150 % title bar has.
  EXPECT_EQ(win32::add_frame(win32::to_physical(LogicalSize{400, 560}, 144), {16, 39}),
            (PhysicalSize{616, 879}));
}

// Two rows of two BGRA pixels, as GetDIBits gives them top-down.
std::vector<std::uint8_t> fixture_without_alpha() {
  return {0x10, 0x20, 0x30, 0, 0x11, 0x21, 0x31, 0,  //
          0x12, 0x22, 0x32, 0, 0x13, 0x23, 0x33, 0};
}

TEST(IconPixels, AnIconWithoutAlphaTakesItFromTheMask) {
  auto pixels = fixture_without_alpha();
  ASSERT_TRUE(lacks_alpha(pixels));
  // Mask pixels read at 32 bits: black (0) where the icon is opaque, white elsewhere.
  const std::vector<std::uint8_t> mask = {0, 0, 0, 0, 255, 255, 255, 0,  //
                                          0, 0, 0, 0, 255, 255, 255, 0};
  alpha_from_mask(pixels, mask);
  swap_red_blue(pixels);
  EXPECT_EQ(pixels, (std::vector<std::uint8_t>{0x30, 0x20, 0x10, 255, 0x31, 0x21, 0x11, 0,  //
                                               0x32, 0x22, 0x12, 255, 0x33, 0x23, 0x13, 0}));
}

TEST(IconPixels, OneAlphaByteMeansTheIconHasAlpha) {
  auto pixels = fixture_without_alpha();
  pixels[15] = 1;  // the last pixel's alpha
  EXPECT_FALSE(lacks_alpha(pixels));
  EXPECT_TRUE(lacks_alpha({}));
}

TEST(IconPixels, AShorterMaskCoversOnlyItsOwnPixels) {
  auto pixels = fixture_without_alpha();
  const std::vector<std::uint8_t> mask = {0, 0, 0, 0, 0, 0, 0, 0};  // two pixels of four
  alpha_from_mask(pixels, mask);
  EXPECT_EQ(pixels[3], 255);
  EXPECT_EQ(pixels[7], 255);
  EXPECT_EQ(pixels[11], 0);
  EXPECT_EQ(pixels[15], 0);
}

using webview2::Channel;

TEST(RuntimeSearch, VersionFoldersQualifyFromTheMinimumOn) {
  struct Case {
    const wchar_t* folder;
    bool usable;
  };
  const Case cases[] = {
      {L"C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application\\131.0.2903.146", true},
      {L"C:\\rt\\86.0.616.0", true},    // the minimum itself
      {L"C:\\rt\\86.0.615.99", false},  // just below it
      {L"C:\\rt\\85.9.9999.9999", false},
      {L"C:\\rt\\100.0.0.0", true},  // compared as numbers, not as text
      {L"C:/rt/120.0.2210.91", true},
      {L"C:\\rt\\131.0.2903.146\\", false},  // a trailing separator leaves no name
      {L"C:\\rt\\131.0.2903", false},        // three numbers
      {L"C:\\rt\\131.0.2903.146.1", false},  // five
      {L"C:\\rt\\131.0..146", false},
      {L"C:\\rt\\131.0.2903.146 beta", false},
      {L"C:\\rt\\131.-0.2903.146", false},
      {L"C:\\rt\\131.0.2903.99999999999", false},  // beyond 32 bits
      {L"131.0.2903.146", true},
      {L"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(webview2::usable_runtime_version(c.folder).has_value(), c.usable)
        << std::filesystem::path(c.folder).string();
  }
  EXPECT_EQ(webview2::parse_runtime_version(L"4294967295.1.2.3"),
            (webview2::RuntimeVersion{4294967295u, 1, 2, 3}));
}

TEST(RuntimeSearch, ChannelOrderFollowsTheOverrides) {
  using enum Channel;
  struct Case {
    webview2::ChannelOverrides overrides;
    std::vector<Channel> order;
  };
  const std::vector<Channel> all{stable, beta, dev, canary};
  const Case cases[] = {
      {{}, all},
      {{L"0", std::nullopt, std::nullopt}, all},
      {{L"1", std::nullopt, std::nullopt}, {canary, dev, beta, stable}},
      {{std::nullopt, L"1", std::nullopt}, {canary, dev, beta, stable}},
      {{L"2", L"x", std::nullopt}, all},  // only 1 reverses
      {{std::nullopt, std::nullopt, L"0,2"}, {stable, dev}},
      {{std::nullopt, std::nullopt, L" 3 , 1"},
       {beta, canary}},  // the list's order is not the search's
      {{L"1", std::nullopt, L"0,2"}, {dev, stable}},
      {{std::nullopt, std::nullopt, L"7,x,"}, all},  // nothing valid: nothing restricted
      {{std::nullopt, std::nullopt, L"2,9"}, {dev}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(webview2::channel_search_order(c.overrides), c.order)
        << (c.overrides.release_channels ? c.overrides.release_channels->size() : 0);
  }
}

TEST(RuntimeSearch, AGivenBrowserFolderIsAbsoluteOrBesideTheExecutable) {
  const std::wstring exe = L"C:\\Apps\\Moorhaven\\";
  EXPECT_EQ(webview2::resolve_browser_folder(L"D:\\rt\\131.0.1.2\\", exe), L"D:\\rt\\131.0.1.2");
  EXPECT_EQ(webview2::resolve_browser_folder(L"\\\\server\\rt", exe), L"\\\\server\\rt");
  EXPECT_EQ(webview2::resolve_browser_folder(L"runtime\\131.0.1.2", exe),
            L"C:\\Apps\\Moorhaven\\runtime\\131.0.1.2");
  EXPECT_EQ(webview2::resolve_browser_folder(L"runtime", L"C:\\Apps"), L"C:\\Apps\\runtime");
}

}  // namespace
}  // namespace moorhaven

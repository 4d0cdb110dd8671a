// The Windows backend's arithmetic and pixel rules, checked natively.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "context/icon_pixels.hpp"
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

}  // namespace
}  // namespace moorhaven

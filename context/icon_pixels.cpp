/*
 * Each routine treats the buffer as 4-byte pixels and writes in place where it writes; a trailing
 * partial pixel is never read or changed.
 */
#include "context/icon_pixels.hpp"

#include <algorithm>
#include <utility>

namespace moorhaven {

// An empty buffer, or one shorter than four bytes, counts as lacking alpha.
bool lacks_alpha(std::span<const std::uint8_t> pixels) {
  for (std::size_t i = 3; i < pixels.size(); i += 4) {
    if (pixels[i] != 0) return false;
  }
  return true;
}

void alpha_from_mask(std::span<std::uint8_t> pixels, std::span<const std::uint8_t> mask) {
  const std::size_t count = std::min(pixels.size(), mask.size()) / 4;
  for (std::size_t i = 0; i < count; ++i) {
    pixels[i * 4 + 3] = mask[i * 4] == 0 ? 255 : 0;
  }
}

void swap_red_blue(std::span<std::uint8_t> pixels) {
  for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
    std::swap(pixels[i], pixels[i + 2]);
  }
}

}  // namespace moorhaven

#pragma once
// The pixel rules of the default window icon, apart from the system calls that read the
// bitmaps, so that they can be checked on a small fixture.
#include <cstdint>
#include <span>

namespace moorhaven {

// True when no 4-byte pixel has a non-zero alpha byte (the fourth): the colour bitmap of
// an icon without an alpha channel.
bool lacks_alpha(std::span<const std::uint8_t> pixels);

// Takes transparency from the icon's mask, read as 32-bit pixels too: opaque where the
// mask pixel's first byte is 0, transparent otherwise, over the smaller pixel count.
void alpha_from_mask(std::span<std::uint8_t> pixels, std::span<const std::uint8_t> mask);

// Swaps the first and third byte of every 4-byte pixel: B, G, R, A <-> R, G, B, A.
void swap_red_blue(std::span<std::uint8_t> pixels);

}  // namespace moorhaven

#pragma once
// Logical-to-physical size arithmetic of the Windows shell, kept free of windows.h so
// that it is tested natively. A logical pixel is 1/96 inch; sizes scale with the DPI of
// the monitor the window is on.
#include <cstdint>

#include "platform/platform.hpp"

namespace moorhaven::win32 {

inline constexpr std::uint32_t k_default_dpi = 96;

struct PhysicalSize {
  std::int32_t width = 0, height = 0;
  bool operator==(const PhysicalSize&) const = default;
};

// Rounds to the nearest pixel, halves up, as the system does for its own metrics.
constexpr std::int32_t to_physical(std::uint32_t logical, std::uint32_t dpi) {
  return static_cast<std::int32_t>((std::uint64_t{logical} * dpi + k_default_dpi / 2) /
                                   k_default_dpi);
}

constexpr PhysicalSize to_physical(LogicalSize size, std::uint32_t dpi) {
  return {to_physical(size.width, dpi), to_physical(size.height, dpi)};
}

// The outer size of a window whose client area is `client`, given how much the frame
// adds around a client area at that DPI.
constexpr PhysicalSize add_frame(PhysicalSize client, PhysicalSize frame) {
  return {client.width + frame.width, client.height + frame.height};
}

}  // namespace moorhaven::win32

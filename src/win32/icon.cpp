/*
 * Converts between the RGBA pixel buffers of `WindowIcon` and Windows icon handles.
 * `icon_from_rgba` copies the pixels into a top-down 32-bit DIB section, reorders channels with
 * `swap_red_blue`, adds a placeholder mask and builds the icon. `rgba_from_icon` goes the other
 * way: `read_pixels` reads the colour bitmap, `alpha_from_mask` fills transparency from the mask
 * when `lacks_alpha` says so, and a final swap gives RGBA.
 */
#include "win32/icon.hpp"

#include <cstring>
#include <utility>
#include <vector>

#include "context/icon_pixels.hpp"

namespace moorhaven::win32 {
namespace {

// Reads a bitmap as top-down 32-bit pixels of the given size.
std::optional<std::vector<std::uint8_t>> read_pixels(HBITMAP bitmap, int width, int height) {
  // The screen DC is only a reference: `GetDIBits` needs a DC, and the compatible memory DC keeps
  // the screen's selection untouched.
  const WindowDc screen(nullptr);
  if (!screen) return std::nullopt;
  const UniqueDc dc(CreateCompatibleDC(screen.get()));
  if (!dc) return std::nullopt;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height asks for top-down rows, so row 0 is the top row, matching `WindowIcon`.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // Four bytes per pixel: a 32 x 32 icon needs 4096 bytes.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  const int lines = GetDIBits(dc.get(), bitmap, 0, static_cast<UINT>(height), pixels.data(), &info,
                              DIB_RGB_COLORS);
  // Fewer lines copied means a partial read, refused rather than returned half-filled.
  if (lines != height) return std::nullopt;
  return pixels;
}

}  // namespace

UniqueIcon icon_from_rgba(const WindowIcon& icon) {
  // For a 16 x 16 icon this is 1024 bytes; a zero side or any other buffer length yields null.
  const std::size_t size = std::size_t{icon.width} * icon.height * 4;
  if (icon.width == 0 || icon.height == 0 || icon.rgba.size() != size) return nullptr;

  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = static_cast<LONG>(icon.width);
  header.bV5Height = -static_cast<LONG>(icon.height);  // rows top to bottom
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  // With these masks, each little-endian pixel lies in memory as B, G, R, A, hence the swap after
  // copying RGBA.
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  UniqueBitmap colour;
  {
    const WindowDc screen(nullptr);
    if (!screen) return nullptr;
    colour.reset(CreateDIBSection(screen.get(), reinterpret_cast<BITMAPINFO*>(&header),
                                  DIB_RGB_COLORS, &bits, nullptr, 0));
  }
  if (!colour || bits == nullptr) return nullptr;
  auto* pixels = static_cast<std::uint8_t*>(bits);
  std::memcpy(pixels, icon.rgba.data(), size);
  swap_red_blue({pixels, size});

  // The alpha channel decides transparency; the mask only has to exist.
  UniqueBitmap mask(
      CreateBitmap(static_cast<int>(icon.width), static_cast<int>(icon.height), 1, 1, nullptr));
  if (!mask) return nullptr;
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = colour.get();
  info.hbmMask = mask.get();
  return UniqueIcon(CreateIconIndirect(&info));
}

std::optional<WindowIcon> rgba_from_icon(HICON icon, int width, int height) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return std::nullopt;
  // `GetIconInfo` hands out both bitmaps to the caller, so both are owned here and freed on every
  // return.
  const UniqueBitmap colour(info.hbmColor);
  const UniqueBitmap mask(info.hbmMask);
  if (!colour) return std::nullopt;  // monochrome icons are not supported

  auto pixels = read_pixels(colour.get(), width, height);
  if (!pixels) return std::nullopt;
  if (lacks_alpha(*pixels)) {
    const auto mask_pixels = mask ? read_pixels(mask.get(), width, height) : std::nullopt;
    if (!mask_pixels) return std::nullopt;
    alpha_from_mask(*pixels, *mask_pixels);
  }
  swap_red_blue(*pixels);
  return WindowIcon{std::move(*pixels), static_cast<std::uint32_t>(width),
                    static_cast<std::uint32_t>(height)};
}

}  // namespace moorhaven::win32

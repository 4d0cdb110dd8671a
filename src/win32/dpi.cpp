#include "win32/dpi.hpp"

#include <cstdint>

namespace moorhaven::win32 {
namespace {

HMODULE user32() {
  return GetModuleHandleW(L"user32.dll");
}

}  // namespace

void declare_dpi_awareness() {
  // Looked up at run time: each call exists only on some Windows versions. A failure of
  // any of them leaves the process at the awareness it already has, which is not fatal.
  using SetContext = BOOL WINAPI(DPI_AWARENESS_CONTEXT);
  if (const auto set_context =
          find_function<SetContext>(user32(), "SetProcessDpiAwarenessContext")) {
    const auto per_monitor_v2 = reinterpret_cast<DPI_AWARENESS_CONTEXT>(std::intptr_t{-4});
    const auto per_monitor = reinterpret_cast<DPI_AWARENESS_CONTEXT>(std::intptr_t{-3});
    if (!set_context(per_monitor_v2)) set_context(per_monitor);
    return;
  }
  const UniqueLibrary shcore(LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
  using SetAwareness = HRESULT WINAPI(int);
  if (const auto set_awareness =
          find_function<SetAwareness>(shcore.get(), "SetProcessDpiAwareness")) {
    constexpr int k_per_monitor_dpi_aware = 2;
    set_awareness(k_per_monitor_dpi_aware);
    return;
  }
  using SetAware = BOOL WINAPI();
  if (const auto set_aware = find_function<SetAware>(user32(), "SetProcessDPIAware")) {
    set_aware();
  }
}

// Both DPI-aware calls below exist only since Windows 10; older systems get the
// system-wide DPI, which is what they would scale by anyway.
UINT dpi_of(HWND hwnd) {
  using DpiOfWindow = UINT WINAPI(HWND);
  static const auto get_dpi = find_function<DpiOfWindow>(user32(), "GetDpiForWindow");
  if (get_dpi != nullptr) {
    if (const UINT dpi = get_dpi(hwnd); dpi != 0) return dpi;
  }
  const WindowDc dc(hwnd);
  if (!dc) return k_default_dpi;
  const int dpi = GetDeviceCaps(dc.get(), LOGPIXELSX);
  return dpi > 0 ? static_cast<UINT>(dpi) : k_default_dpi;
}

PhysicalSize frame_of(HWND hwnd, UINT dpi) {
  using AdjustForDpi = BOOL WINAPI(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto adjust_for_dpi =
      find_function<AdjustForDpi>(user32(), "AdjustWindowRectExForDpi");
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
  const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
  RECT rect{0, 0, 0, 0};
  const BOOL adjusted = adjust_for_dpi != nullptr
                            ? adjust_for_dpi(&rect, style, FALSE, ex_style, dpi)
                            : AdjustWindowRectEx(&rect, style, FALSE, ex_style);
  if (!adjusted) return {};
  return {rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace moorhaven::win32

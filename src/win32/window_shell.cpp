#include "win32/window_shell.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <utility>

#include "context/icon_pixels.hpp"
#include "win32/dpi_math.hpp"

namespace moorhaven::win32 {
namespace {

constexpr wchar_t k_window_class[] = L"MoorhavenWindow";
constexpr wchar_t k_container_class[] = L"MoorhavenWebViewContainer";
// Posted to the main thread just before the loop starts, so that "ready" is its first event.
constexpr UINT k_ready_message = WM_APP + 1;

HMODULE user32() {
  return GetModuleHandleW(L"user32.dll");
}

// Both DPI-aware calls below exist only since Windows 10; older systems get the
// system-wide DPI, which is what they would scale by anyway.
UINT dpi_of(HWND hwnd) {
  using DpiOfWindow = UINT WINAPI(HWND);
  static const auto get_dpi = find_function<DpiOfWindow>(user32(), "GetDpiForWindow");
  if (get_dpi != nullptr) {
    if (const UINT dpi = get_dpi(hwnd); dpi != 0) return dpi;
  }
  HDC dc = GetDC(hwnd);
  if (dc == nullptr) return k_default_dpi;
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(hwnd, dc);
  return dpi > 0 ? static_cast<UINT>(dpi) : k_default_dpi;
}

// How much the frame of `hwnd` (title bar, borders) adds around a client area at `dpi`.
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

Result<void> register_classes() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window{};
  window.cbSize = sizeof window;
  window.style = CS_HREDRAW | CS_VREDRAW;
  window.lpfnWndProc = &Win32Window::procedure_entry;
  window.hInstance = instance;
  window.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window.lpszClassName = k_window_class;
  // No class icon: a window without an icon of its own gets the system's default one.
  WNDCLASSEXW container{};
  container.cbSize = sizeof container;
  container.lpfnWndProc = &Win32Window::container_procedure;
  container.hInstance = instance;
  container.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  container.lpszClassName = k_container_class;
  for (const WNDCLASSEXW* cls : {&window, &container}) {
    if (RegisterClassExW(cls) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
      return std::unexpected(os_error(GetLastError()));
    }
  }
  return {};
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

UniqueIcon icon_from_rgba(const WindowIcon& icon) {
  const std::size_t size = std::size_t{icon.width} * icon.height * 4;
  if (icon.width == 0 || icon.height == 0 || icon.rgba.size() != size) return nullptr;

  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = static_cast<LONG>(icon.width);
  header.bV5Height = -static_cast<LONG>(icon.height);  // rows top to bottom
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return nullptr;
  UniqueBitmap colour(CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header),
                                       DIB_RGB_COLORS, &bits, nullptr, 0));
  ReleaseDC(nullptr, screen);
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

UINT Win32Window::dpi() const {
  return dpi_of(hwnd_);
}

Result<HWND> Win32Window::create_container(bool visible) {
  RECT client{};
  if (!GetClientRect(hwnd_, &client)) return std::unexpected(os_error(GetLastError()));
  const DWORD style = WS_CHILD | WS_CLIPCHILDREN | (visible ? WS_VISIBLE : 0);
  HWND container =
      CreateWindowExW(0, k_container_class, L"", style, 0, 0, client.right, client.bottom, hwnd_,
                      nullptr, GetModuleHandleW(nullptr), nullptr);
  if (container == nullptr) return std::unexpected(os_error(GetLastError()));
  containers_.push_back({container, nullptr});
  return container;
}

void Win32Window::attach(HWND container, std::shared_ptr<ContainerClient> client) {
  for (Container& c : containers_) {
    if (c.hwnd == container) c.client = std::move(client);
  }
}

void Win32Window::remove_container(HWND container) {
  for (auto it = containers_.begin(); it != containers_.end(); ++it) {
    if (it->hwnd != container) continue;
    // Out of the list first: destroying may send messages that walk it.
    const std::shared_ptr<ContainerClient> client = std::move(it->client);
    containers_.erase(it);
    DestroyWindow(container);
    return;
  }
}

LRESULT CALLBACK Win32Window::container_procedure(HWND hwnd, UINT message, WPARAM wparam,
                                                  LPARAM lparam) {
  // Every window made inside the container, at any depth, is announced here first.
  if (message == WM_PARENTNOTIFY && LOWORD(wparam) == WM_CREATE) {
    auto* window =
        reinterpret_cast<Win32Window*>(GetWindowLongPtrW(GetParent(hwnd), GWLP_USERDATA));
    if (window != nullptr) {
      for (const Container& c : window->containers_) {
        if (c.hwnd == hwnd && c.client) {
          const std::shared_ptr<ContainerClient> client = c.client;
          client->child_created(reinterpret_cast<HWND>(lparam));
          break;
        }
      }
    }
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

template <class F>
void Win32Window::for_each_client(F f) {
  // A copy: a client may remove its container while being told.
  std::vector<std::shared_ptr<ContainerClient>> clients;
  for (const Container& c : containers_) {
    if (c.client) clients.push_back(c.client);
  }
  for (const auto& client : clients) f(*client);
}

void Win32Window::fit_containers() {
  RECT client{};
  if (!GetClientRect(hwnd_, &client)) return;
  for (const Container& c : containers_) {
    MoveWindow(c.hwnd, 0, 0, client.right, client.bottom, TRUE);
  }
  for_each_client([&client](ContainerClient& c) { c.container_resized(client); });
}

Theme system_theme() {
  // The Settings app's "app mode"; absent on systems (and Wine prefixes) without it.
  DWORD light = 1;
  DWORD size = sizeof light;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER,
                    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", 0,
                    KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
    DWORD type = 0;
    if (RegQueryValueExW(key, L"AppsUseLightTheme", nullptr, &type, reinterpret_cast<BYTE*>(&light),
                         &size) != ERROR_SUCCESS ||
        type != REG_DWORD) {
      light = 1;
    }
    RegCloseKey(key);
  }
  return light == 0 ? Theme::dark : Theme::light;
}

LRESULT CALLBACK Win32Window::procedure_entry(HWND hwnd, UINT message, WPARAM wparam,
                                              LPARAM lparam) {
  // The window object arrives with WM_NCCREATE; the few messages before it (the first
  // WM_GETMINMAXINFO among them) get the default handling.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    auto* window = static_cast<Win32Window*>(create->lpCreateParams);
    window->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
  }
  auto* window = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (window == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  return window->handle_message(message, wparam, lparam);
}

LRESULT Win32Window::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_GETMINMAXINFO: {
      if (!min_inner_size_) break;
      // The minimum is for the client area: the frame comes on top of it. No maximum
      // is set, so maximising still fills the work area.
      const UINT dpi = dpi_of(hwnd_);
      const PhysicalSize outer =
          add_frame(to_physical(*min_inner_size_, dpi), frame_of(hwnd_, dpi));
      auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
      info->ptMinTrackSize.x = outer.width;
      info->ptMinTrackSize.y = outer.height;
      return 0;
    }
    case WM_DPICHANGED: {
      // Moved to a monitor of another scale: take the size the system suggests, which
      // keeps the logical client size.
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SIZE:
      if (wparam == SIZE_MINIMIZED) {
        for_each_client([](ContainerClient& c) { c.window_minimized(); });
      } else {
        fit_containers();
      }
      break;
    case WM_MOVE:
      for_each_client([](ContainerClient& c) { c.window_moved(); });
      break;
    case WM_SETFOCUS:
      for_each_client([](ContainerClient& c) { c.window_focused(); });
      return 0;
    case WM_SETTINGCHANGE:
      // Sent with this name when the user switches between light and dark apps.
      if (lparam != 0 &&
          std::wcscmp(reinterpret_cast<const wchar_t*>(lparam), L"ImmersiveColorSet") == 0) {
        const Theme now = theme();
        for_each_client([now](ContainerClient& c) { c.theme_changed(now); });
      }
      break;
    case WM_DESTROY:
      for_each_client([](ContainerClient& c) { c.window_destroying(); });
      break;
    case WM_NCDESTROY: {
      const LRESULT result = DefWindowProcW(hwnd_, message, wparam, lparam);
      SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      containers_.clear();
      icon_.reset();
      if (on_destroyed_) on_destroyed_();
      return result;
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

Result<std::unique_ptr<Win32WindowShell>> Win32WindowShell::create(std::optional<WindowIcon> icon) {
  declare_dpi_awareness();
  if (auto registered = register_classes(); !registered) {
    return std::unexpected(registered.error());
  }
  // Gives the thread its message queue now, so that posting "ready" cannot fail.
  MSG message;
  PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  return std::unique_ptr<Win32WindowShell>(new Win32WindowShell(std::move(icon)));
}

int Win32WindowShell::run(std::function<void()> ready) {
  if (!PostThreadMessageW(GetCurrentThreadId(), k_ready_message, 0, 0)) {
    // Without a queue there is no loop either; still honour "ready first".
    if (ready) ready();
    return EXIT_FAILURE;
  }
  MSG message;
  for (;;) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(message.wParam);
    if (got == -1) return EXIT_FAILURE;
    if (message.hwnd == nullptr && message.message == k_ready_message) {
      if (ready) std::exchange(ready, nullptr)();
      // A set-up step that opened no window leaves nothing to wait for.
      if (open_windows_ == 0) PostQuitMessage(0);
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

Result<Window*> Win32WindowShell::create_window(const WindowDescription& description) {
  const auto title = to_wide(description.title);
  if (!title) return fail("the window title is not valid UTF-8");
  auto window = std::make_unique<Win32Window>(description.label, description.min_inner_size);

  // Created hidden at the system's default place, then given its size: only the window
  // knows which monitor, hence which DPI, it is on.
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  HWND hwnd = CreateWindowExW(0, k_window_class, title->c_str(), style, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                              GetModuleHandleW(nullptr), window.get());
  if (hwnd == nullptr) return std::unexpected(os_error(GetLastError()));

  const UINT dpi = dpi_of(hwnd);
  const PhysicalSize outer =
      add_frame(to_physical(description.inner_size, dpi), frame_of(hwnd, dpi));
  if (!SetWindowPos(hwnd, nullptr, 0, 0, outer.width, outer.height,
                    SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE)) {
    const DWORD error = GetLastError();
    DestroyWindow(hwnd);
    return std::unexpected(os_error(error));
  }
  if (icon_) {
    // Without a usable icon the window keeps the system's default one.
    if (UniqueIcon icon = icon_from_rgba(*icon_)) {
      SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon.get()));
      SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon.get()));
      window->icon_ = std::move(icon);
    }
  }
  ++open_windows_;
  window->on_destroyed_ = [this] { window_destroyed(); };
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);

  windows_.push_back(std::move(window));
  return windows_.back().get();
}

void Win32WindowShell::window_destroyed() {
  if (open_windows_ > 0 && --open_windows_ == 0) PostQuitMessage(0);
}

}  // namespace moorhaven::win32

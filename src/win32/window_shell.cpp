#include "win32/window_shell.hpp"

#include <cstdlib>
#include <cwchar>
#include <optional>
#include <utility>

#include "core/contain.hpp"
#include "win32/dpi.hpp"
#include "win32/icon.hpp"
#include "win32/ui_thread.hpp"

namespace moorhaven::win32 {
namespace {

constexpr wchar_t k_window_class[] = L"MoorhavenWindow";
constexpr wchar_t k_container_class[] = L"MoorhavenWebViewContainer";
// Posted to the main thread just before the loop starts, so that "ready" is its first event.
constexpr UINT k_ready_message = WM_APP + 1;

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
                                                  LPARAM lparam) noexcept {
  // Every window made inside the container, at any depth, is announced here first.
  if (message == WM_PARENTNOTIFY && LOWORD(wparam) == WM_CREATE) {
    auto* window =
        reinterpret_cast<Win32Window*>(GetWindowLongPtrW(GetParent(hwnd), GWLP_USERDATA));
    if (window != nullptr) {
      contain("the container's window procedure", [&] {
        for (const Container& c : window->containers_) {
          if (c.hwnd == hwnd && c.client) {
            const std::shared_ptr<ContainerClient> client = c.client;
            client->child_created(reinterpret_cast<HWND>(lparam));
            break;
          }
        }
      });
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

LRESULT CALLBACK Win32Window::procedure_entry(HWND hwnd, UINT message, WPARAM wparam,
                                              LPARAM lparam) noexcept {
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
  // The system's frames lie below: an exception stops here, and the message is handled
  // as the system would.
  const auto handled = contain("the window procedure", std::optional<LRESULT>(), [&] {
    return std::optional(window->handle_message(message, wparam, lparam));
  });
  return handled ? *handled : DefWindowProcW(hwnd, message, wparam, lparam);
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

Result<std::unique_ptr<Win32WindowShell>> start_shell(const AppContext& context) {
  if (auto entered = enter_ui_thread(); !entered) return std::unexpected(entered.error());
  return Win32WindowShell::create(context.default_window_icon);
}

}  // namespace moorhaven::win32

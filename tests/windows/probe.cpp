// A small helper that the Wine tests run beside the client: it looks at the client's
// windows from outside (sizes, icons, the text of dialogs) and calls the Windows
// backend's own functions from inside (shell_open, the icon loader, the shell).
//
//   probe window <title>              client size and DPI
//   probe shrink <title>              tries to make the window 200x150, prints the client size
//   probe children <title>            one line per visible child: class, client size, "text"
//   probe open <address>              os::shell_open; "ok" or "error: <text>" (exit 3)
//   probe random                      two keys of os::random_bytes, in hex
//   probe thread                      uses 6 MiB of stack on an 8 MiB os::run_on_thread thread
//   probe icon                        os::load_default_window_icon: size, then RGBA in hex
//   probe app-data                    os::local_app_data_folder
//   probe terminate                   an exception escapes a noexcept function: the
//                                     program's terminate handler speaks and aborts
//   probe shell                       a window titled "Moorhaven Probe" with a web view
//                                     container, through the real window shell; the exit
//                                     status is the shell's once the window is closed
//   probe web-view <data folder>      create_web_view in a window of the real shell, with
//                                     that profile folder; prints "error: <text>" or "created"
//   probe runtime [create]            what the runtime loader found: "installed 0|1",
//                                     "version <text>", "module <path>"; with create, then
//                                     "environment created" or "error: <text>"
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "webview2/await.hpp"
#include "webview2/loader.hpp"
#include "win32/system.hpp"
#include "win32/ui_thread.hpp"
#include "win32/window_shell.hpp"

namespace {

using namespace moorhaven;

void print(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

template <typename Bytes>
std::string hex(const Bytes& bytes) {
  std::string text;
  for (std::uint8_t byte : bytes) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", byte);
    text += pair;
  }
  return text;
}

std::string text_of(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
  return win32::to_utf8(text);
}

std::string client_size(HWND hwnd) {
  RECT rect{};
  GetClientRect(hwnd, &rect);
  return std::to_string(rect.right) + "x" + std::to_string(rect.bottom);
}

// The visible top-level window with that title: a program may keep hidden ones of the
// same name (an installer does).
HWND find(const std::wstring& title) {
  struct Search {
    const std::string title;
    HWND found = nullptr;
  };
  for (int attempt = 0; attempt < 100; ++attempt) {
    Search search{win32::to_utf8(title)};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
          auto* s = reinterpret_cast<Search*>(data);
          if (!IsWindowVisible(window) || text_of(window) != s->title) return TRUE;
          s->found = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    Sleep(100);
  }
  std::fprintf(stderr, "no window titled %ls\n", title.c_str());
  std::exit(2);
}

BOOL CALLBACK print_child(HWND child, LPARAM) {
  if (!IsWindowVisible(child)) return TRUE;  // what the user cannot see is not listed
  wchar_t cls[128] = {};
  GetClassNameW(child, cls, 128);
  print(win32::to_utf8(cls) + " " + client_size(child) + " \"" + text_of(child) + "\"");
  return TRUE;
}

int run_shell() {
  AppContext context;
  context.default_window_icon = os::load_default_window_icon();
  auto platform = os::create_platform(context);
  if (!platform) {
    print("error: " + platform.error().message);
    return 1;
  }
  return platform->shell->run([&] {
    auto window = platform->shell->create_window(
        {"probe", "Moorhaven Probe", {1280, 820}, LogicalSize{400, 560}});
    if (!window) return print("error: " + window.error().message);
    auto container = static_cast<win32::Win32Window*>(*window)->create_container(true);
    if (!container) return print("error: " + container.error().message);
    const auto* icon = reinterpret_cast<const void*>(
        SendMessageW(static_cast<win32::Win32Window*>(*window)->handle(), WM_GETICON, ICON_BIG, 0));
    print(icon != nullptr ? "ready" : "ready without icon");
  });
}

int run_web_view(const std::wstring& folder) {
  auto platform = os::create_platform(AppContext{});
  if (!platform) {
    print("error: " + platform.error().message);
    return 1;
  }
  return platform->shell->run([&] {
    auto window = platform->shell->create_window({"probe", "Moorhaven Probe", {640, 480}, {}});
    if (!window) return print("error: " + window.error().message);
    WebViewSettings settings;
    settings.data_folder = win32::to_utf8(folder);
    const auto view = platform->engine->create_web_view(**window, std::move(settings));
    print(view ? "created" : "error: " + view.error().message);
    DestroyWindow(static_cast<win32::Win32Window*>(*window)->handle());
  });
}

int run_runtime(bool create) {
  webview2::RuntimeLoader loader;
  print(std::string("installed ") + (loader.runtime_installed() ? "1" : "0"));
  print("version " + win32::to_utf8(loader.version()));
  print("module " + win32::to_utf8(loader.module_path()));
  if (!create) return 0;
  // The engine calls back on the user-interface thread, as in the client.
  if (!win32::enter_ui_thread()) return 1;
  const auto environment =
      webview2::await_completion<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                                 webview2::ComPtr<ICoreWebView2Environment>>([&](auto* handler) {
        return loader.create_environment(L"C:\\users\\ci\\probe-profile", nullptr, handler);
      });
  print(environment ? "environment created" : "error: " + environment.error().message);
  return environment ? 0 : 1;
}

// Stays within the 8 MiB but far beyond the system's default 1 MiB thread stack.
__attribute__((noinline)) int use_stack() {
  volatile char block[6 * 1024 * 1024];
  for (std::size_t i = 0; i < sizeof block; i += 4096) block[i] = static_cast<char>(i);
  return block[4096];
}

}  // namespace

[[noreturn]] void give_up() {
  throw std::runtime_error("the probe gave up");
}

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  // Sizes are read and set in physical pixels, as the client sees them.
  win32::declare_dpi_awareness();
  const std::wstring command = argv[1];
  const std::wstring argument = argc > 2 ? argv[2] : L"";

  if (command == L"window") {
    HWND hwnd = find(argument);
    print("client " + client_size(hwnd));
    print("dpi " + std::to_string(GetDpiForWindow(hwnd)));
    return 0;
  }
  if (command == L"shrink") {
    // The shell clamps this to the window's minimum track size.
    HWND hwnd = find(argument);
    if (!SetWindowPos(hwnd, nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER)) return 1;
    print("client " + client_size(hwnd));
    return 0;
  }
  if (command == L"children") {
    EnumChildWindows(find(argument), &print_child, 0);
    return 0;
  }
  if (command == L"open") {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    const auto opened = os::shell_open(win32::to_utf8(argument));
    if (opened) {
      print("ok");
      return 0;
    }
    print("error: " + opened.error().message);
    return 3;
  }
  if (command == L"random") {
    for (int i = 0; i < 2; ++i) print(hex(os::random_bytes()));
    return 0;
  }
  if (command == L"thread") {
    int value = 0;
    const bool started = os::run_on_thread(8 * 1024 * 1024, [&] { value = use_stack() + 1; });
    print(started && value != 0 ? "ok" : "failed");
    return started ? 0 : 1;
  }
  if (command == L"terminate") {
    []() noexcept { give_up(); }();
    return 0;
  }
  if (command == L"icon") {
    const auto icon = os::load_default_window_icon();
    if (!icon) {
      print("none");
      return 1;
    }
    print(std::to_string(icon->width) + "x" + std::to_string(icon->height));
    print(hex(icon->rgba));
    return 0;
  }
  if (command == L"app-data") {
    const auto folder = os::local_app_data_folder();
    print(folder ? *folder : "none");
    return folder ? 0 : 1;
  }
  if (command == L"shell") return run_shell();
  if (command == L"web-view") return run_web_view(argument);
  if (command == L"runtime") return run_runtime(argument == L"create");
  return 2;
}

#pragma once
// What the program expects of a platform. Portable code only ever talks to these
// interfaces; each backend folder implements them, and tests bring their own fakes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "context/app_context.hpp"
#include "core/result.hpp"
#include "platform/web_view.hpp"
#include "platform/web_view_settings.hpp"

namespace moorhaven {

struct LogicalSize {
  std::uint32_t width = 0, height = 0;
  bool operator==(const LogicalSize&) const = default;
};

struct WindowDescription {
  std::string label;
  std::string title;
  LogicalSize inner_size;
  std::optional<LogicalSize> min_inner_size;
};

// A top-level window, owned by the shell; it lives until the user closes it.
class Window {
 public:
  virtual ~Window() = default;
  virtual std::string_view label() const = 0;
};

// The window shell: the event loop and the windows. All calls on the main thread.
class WindowShell {
 public:
  virtual ~WindowShell() = default;
  // Runs the event loop. `ready` runs once, as the loop's first event. Returns the
  // process exit status when no window remains.
  virtual int run(std::function<void()> ready) = 0;
  // Creates a top-level window at the system's default position; the icon is the
  // context's default window icon.
  virtual Result<Window*> create_window(const WindowDescription& description) = 0;
};

// The web engine.
class WebViewEngine {
 public:
  virtual ~WebViewEngine() = default;
  // The origin under which pages reach a custom scheme of the web view, without a
  // trailing slash: "http://hostcall.localhost" where the engine maps schemes onto
  // http hosts, "hostcall://localhost" where it serves real custom schemes. The
  // bridge's transport address and the local-origin test both derive from it.
  virtual std::string custom_scheme_origin(std::string_view scheme) const = 0;
  virtual Result<std::shared_ptr<WebView>> create_web_view(Window& parent,
                                                           WebViewSettings settings) = 0;
  // Whether the program sees the member's presses in a web view, or only what the engine
  // says the member started.
  virtual Activation::Source activation_source() const = 0;
};

// This process's hold on the profile folder, kept until the process ends. While it is
// held, a later start on the same profile asks this process for a window instead of
// running beside it.
class ProfileClaim {
 public:
  virtual ~ProfileClaim() = default;
  // From the running event loop on, each such request runs `open_window` on the main
  // thread; its result is what the asking process hears.
  virtual void serve(std::function<Result<void>()> open_window) = 0;
};

struct Platform {
  std::unique_ptr<WindowShell> shell;
  std::unique_ptr<WebViewEngine> engine;
};

// OS services. Each backend defines these in its own folder; nothing else does.
namespace os {
// Hands an address to the system's default handler and returns without waiting for
// it. Callable from any thread, the main one and the bridge's task threads alike.
Result<void> shell_open(std::string_view target);
// The per-user local application-data folder (%LOCALAPPDATA%; the XDG data home), UTF-8.
std::optional<std::string> local_app_data_folder();
// 16 bytes from the operating system's random generator.
std::array<std::uint8_t, 16> random_bytes();
// Runs `work` on a new thread with a stack of `stack_size` bytes and waits for it.
// Returns false when the thread cannot be started.
bool run_on_thread(std::size_t stack_size, const std::function<void()>& work);
// The default window icon built into the executable, if any; failures are silent.
std::optional<WindowIcon> load_default_window_icon();
// Claims the profile folder for this process, creating it if need be. Returns the claim,
// or nothing when a client already running on it took this start over (the process then
// has nothing left to do).
Result<std::unique_ptr<ProfileClaim>> claim_profile(const std::string& folder);
// Creates the window shell and the engine (the engine's runtime check included).
Result<Platform> create_platform(const AppContext& context);
}  // namespace os

}  // namespace moorhaven

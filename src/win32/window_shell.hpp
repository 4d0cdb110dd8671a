#pragma once
// The Win32 window shell: the main thread's message loop and the top-level windows.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "win32/dpi.hpp"
#include "win32/system.hpp"
#include "win32/theme.hpp"

namespace moorhaven::win32 {

// What lives in a container and follows its window: the window shell tells it about
// the changes of the window it cannot see from inside the container.
class ContainerClient {
 public:
  virtual ~ContainerClient() = default;
  // The container's new client area (physical pixels); also after a restore.
  virtual void container_resized(RECT bounds) = 0;
  virtual void window_minimized() = 0;
  virtual void window_moved() = 0;
  virtual void window_focused() = 0;
  virtual void theme_changed(Theme theme) = 0;
  // A window was made somewhere inside the container (the engine makes its own).
  virtual void child_created(HWND child) = 0;
  // The window is being destroyed; its child windows still exist.
  virtual void window_destroying() = 0;
};

class Win32Window final : public Window {
 public:
  Win32Window(std::string label, std::optional<LogicalSize> min_inner_size)
      : label_(std::move(label)), min_inner_size_(min_inner_size) {}
  std::string_view label() const override { return label_; }

  HWND handle() const { return hwnd_; }
  // The DPI of the monitor the window is on.
  UINT dpi() const;
  // A child window that always covers the client area; web views live in one.
  Result<HWND> create_container(bool visible);
  // Hands the container's client to the window, which keeps it until the container or
  // the window goes.
  void attach(HWND container, std::shared_ptr<ContainerClient> client);
  // Destroys the container and lets its client go.
  void remove_container(HWND container);
  // The theme the window's content follows.
  Theme theme() const { return system_theme(); }

  // The window procedure of the container class.
  static LRESULT CALLBACK container_procedure(HWND hwnd, UINT message, WPARAM wparam,
                                              LPARAM lparam) noexcept;
  // The window procedure of the main window class.
  static LRESULT CALLBACK procedure_entry(HWND hwnd, UINT message, WPARAM wparam,
                                          LPARAM lparam) noexcept;

 private:
  friend class Win32WindowShell;
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);
  void fit_containers();
  template <class F>
  void for_each_client(F f);

  std::string label_;
  std::optional<LogicalSize> min_inner_size_;
  HWND hwnd_ = nullptr;
  UniqueIcon icon_;
  struct Container {
    HWND hwnd;
    std::shared_ptr<ContainerClient> client;
  };
  std::vector<Container> containers_;
  std::function<void()> on_destroyed_;
};

class Win32WindowShell final : public WindowShell {
 public:
  // Declares per-monitor DPI awareness and registers the window classes; call once,
  // before any window exists.
  static Result<std::unique_ptr<Win32WindowShell>> create(std::optional<WindowIcon> icon);

  int run(std::function<void()> ready) override;
  Result<Window*> create_window(const WindowDescription& description) override;

 private:
  explicit Win32WindowShell(std::optional<WindowIcon> icon) : icon_(std::move(icon)) {}
  void window_destroyed();

  std::optional<WindowIcon> icon_;
  std::vector<std::unique_ptr<Win32Window>> windows_;  // kept until the shell goes
  std::size_t open_windows_ = 0;
};

// Makes the calling thread, which will run the loop, the user-interface thread (its COM
// apartment and work queue) before any window or engine object exists, and makes the
// window shell.
Result<std::unique_ptr<Win32WindowShell>> start_shell(const AppContext& context);

}  // namespace moorhaven::win32

#pragma once
// The Win32 window shell: the main thread's message loop and the top-level windows.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "win32/system.hpp"

namespace moorhaven::win32 {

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

  // The window procedure of the main window class.
  static LRESULT CALLBACK procedure_entry(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  friend class Win32WindowShell;
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);
  void fit_containers();

  std::string label_;
  std::optional<LogicalSize> min_inner_size_;
  HWND hwnd_ = nullptr;
  UniqueIcon icon_;
  std::vector<HWND> containers_;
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

// Declares the process per-monitor DPI aware with the newest call the system has.
void declare_dpi_awareness();

// An icon made from RGBA pixels; null when the system refuses it.
UniqueIcon icon_from_rgba(const WindowIcon& icon);

}  // namespace moorhaven::win32

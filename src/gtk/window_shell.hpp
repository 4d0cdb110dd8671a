#pragma once
// The GTK 3 window shell: the main loop and the top-level windows.
#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace moorhaven::gtk {

class Shell;

// A top-level GtkWindow. A window made by the set-up step is built only when first
// needed, so that the web view made for it can start its web process first (building
// a GTK window loads the theme, tens of milliseconds); the object is owned by the shell
// until then, and by its widget afterwards, going with it.
class HostWindow final : public Window {
 public:
  HostWindow(Shell& shell, WindowDescription description)
      : shell_(shell), description_(std::move(description)) {}
  std::string_view label() const override { return description_.label; }
  // The window, built on first use.
  GtkWindow* widget();
  // True once a web view has been placed in the window.
  bool holds_content() const { return window_ && gtk_bin_get_child(GTK_BIN(window_)); }

 private:
  Shell& shell_;
  WindowDescription description_;
  GtkWindow* window_ = nullptr;
  friend class Shell;
};

class Shell final : public WindowShell {
 public:
  explicit Shell(std::optional<WindowIcon> icon) : icon_(std::move(icon)) {}
  int run(std::function<void()> ready) override;
  Result<Window*> create_window(const WindowDescription& description) override;

 private:
  friend class HostWindow;
  GtkWindow* build(HostWindow& host);
  static void on_window_destroyed(GtkWidget* window, Shell* shell);

  std::optional<WindowIcon> icon_;
  int open_windows_ = 0;
  // Windows made by the set-up step wait for it to return before they are shown.
  bool in_setup_ = false;
  std::vector<HostWindow*> unshown_;
};

}  // namespace moorhaven::gtk

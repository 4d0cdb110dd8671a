#pragma once
// The GTK 3 window shell: the main loop and the top-level windows.
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace moorhaven::gtk {

// A top-level GtkWindow. The object is owned by its widget and goes with it.
class HostWindow final : public Window {
 public:
  HostWindow(GtkWindow* window, std::string label) : window_(window), label_(std::move(label)) {}
  std::string_view label() const override { return label_; }
  GtkWindow* widget() const { return window_; }

 private:
  GtkWindow* window_;
  std::string label_;
};

// Brings `window` up and gives it the keyboard on the member's behalf, when no input
// event of theirs says when they asked (a click on a notification, for one). On X11
// stamped with the time of the X server now, which neither the server nor a window
// manager takes for a request older than the member's last click elsewhere; under
// Wayland with `activation_token`, the xdg-activation token the desktop gave for the
// member's action (a notification server's ActivationToken), without which the
// compositor may refuse.
void present(GtkWindow* window, const char* activation_token = nullptr);

class Shell final : public WindowShell {
 public:
  explicit Shell(std::optional<WindowIcon> icon) : icon_(std::move(icon)) {}
  int run(std::function<void()> ready) override;
  Result<Window*> create_window(const WindowDescription& description) override;

 private:
  static void on_window_destroyed(GtkWidget* window, Shell* shell);

  std::optional<WindowIcon> icon_;
  int open_windows_ = 0;
  // Windows made by the set-up step wait for it to return before they are shown.
  bool in_setup_ = false;
  std::vector<GtkWindow*> unshown_;
};

// Starts GTK on the display as this program (its name and class, which the desktop
// matches to its entry) on the calling thread, which becomes the user-interface thread,
// and makes the window shell.
Result<std::unique_ptr<Shell>> start_shell(const AppContext& context);

}  // namespace moorhaven::gtk

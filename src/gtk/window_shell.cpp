#include "gtk/window_shell.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdkx.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "gtk/colour_scheme.hpp"
#include "gtk/gobject_ptr.hpp"
#include "gtk/translate.hpp"
#include "gtk/ui_thread.hpp"

namespace moorhaven::gtk {

namespace {

constexpr const char* k_host_window_key = "moorhaven-host-window";

GObjectPtr<GdkPixbuf> pixbuf_from_icon(const WindowIcon& icon) {
  const std::size_t row = std::size_t{icon.width} * 4;
  if (icon.width == 0 || icon.height == 0 || icon.rgba.size() != row * icon.height) return {};
  const GBytesPtr bytes(g_bytes_new(icon.rgba.data(), icon.rgba.size()));
  return adopt(gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8,
                                         static_cast<int>(icon.width),
                                         static_cast<int>(icon.height), static_cast<int>(row)));
}

// The work area of the monitor a new window opens on (the primary one, else the first),
// in GTK's logical pixels: the monitor less panels and docks, divided by its scale.
std::optional<GdkRectangle> work_area() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return std::nullopt;
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (!monitor && gdk_display_get_n_monitors(display) > 0)
    monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return std::nullopt;
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  if (area.width <= 0 || area.height <= 0) return std::nullopt;
  return area;
}

bool on_wayland() {
#ifdef GDK_WINDOWING_WAYLAND
  return GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default());
#else
  return false;
#endif
}

// Under Wayland the window draws its own title bar, and the window's geometry hints
// count it: the minimum is then asked of the content, and GTK adds the title bar.
void ask_of_content(GtkWindow* window) {
  GtkWidget* content = gtk_bin_get_child(GTK_BIN(window));
  if (!content) return;
  gtk_widget_set_size_request(
      content, GPOINTER_TO_INT(g_object_get_data(G_OBJECT(window), "moorhaven-min-width")),
      GPOINTER_TO_INT(g_object_get_data(G_OBJECT(window), "moorhaven-min-height")));
}

// The minimum inner size, kept on the window for a later look.
void set_minimum(GtkWindow* window, int width, int height) {
  g_object_set_data(G_OBJECT(window), "moorhaven-min-width", GINT_TO_POINTER(width));
  g_object_set_data(G_OBJECT(window), "moorhaven-min-height", GINT_TO_POINTER(height));
  if (on_wayland()) return ask_of_content(window);
  GdkGeometry geometry{};
  geometry.min_width = width;
  geometry.min_height = height;
  gtk_window_set_geometry_hints(window, nullptr, &geometry, GDK_HINT_MIN_SIZE);
}

// A window manager's frame is only known once the window is up. A window that fitted
// its work area without the frame gives up the frame's size, and its minimum with it.
gboolean fit_frame(GtkWidget* widget, GdkEvent*, gpointer) {
  g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(guarded<&fit_frame>),
                                       nullptr);
  const auto area = work_area();
  GdkWindow* shown = gtk_widget_get_window(widget);
  if (!area || !shown) return FALSE;
  GdkRectangle frame{};
  gdk_window_get_frame_extents(shown, &frame);
  GtkWindow* window = GTK_WINDOW(widget);
  int width = 0, height = 0;
  gtk_window_get_size(window, &width, &height);
  const int fitting_width = std::min(width, area->width - (frame.width - width));
  const int fitting_height = std::min(height, area->height - (frame.height - height));
  if (fitting_width == width && fitting_height == height) return FALSE;
  if (g_object_get_data(G_OBJECT(window), "moorhaven-min-width")) {
    set_minimum(
        window,
        std::min(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(window), "moorhaven-min-width")),
                 fitting_width),
        std::min(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(window), "moorhaven-min-height")),
                 fitting_height));
  }
  gtk_window_resize(window, fitting_width, fitting_height);
  return FALSE;
}

}  // namespace

void present(GtkWindow* window, const char* activation_token) {
  GdkWindow* shown = gtk_widget_get_window(GTK_WIDGET(window));
  if (shown && GDK_IS_X11_WINDOW(shown)) {
    gtk_window_present_with_time(window, gdk_x11_get_server_time(shown));
    return;
  }
#ifdef GDK_WINDOWING_WAYLAND
  // GDK hands the display's startup id to the compositor (xdg-activation) with its next
  // focus request, the present below; without one it asks for a token of its own, which
  // a compositor refuses a window that has not had the member's input.
  if (shown && GDK_IS_WAYLAND_WINDOW(shown) && activation_token && *activation_token)
    gdk_wayland_display_set_startup_notification_id(gdk_window_get_display(shown),
                                                    activation_token);
#endif
  gtk_window_present(window);
}

int Shell::run(std::function<void()> ready) {
  struct First {
    std::function<void()> ready;
    Shell* shell;
  };
  // The first event of the loop: the set-up step. A set-up that leaves no window
  // behind would otherwise keep an empty loop running forever.
  g_idle_add_full(G_PRIORITY_HIGH, guard([](gpointer data) -> gboolean {
                    auto* first = static_cast<First*>(data);
                    Shell& shell = *first->shell;
                    shell.in_setup_ = true;
                    first->ready();
                    shell.in_setup_ = false;
                    // Shown only now: the web views made during set-up have started their web
                    // processes, which come up while GTK realizes, maps and draws the windows.
                    for (GtkWindow* window : std::exchange(shell.unshown_, {}))
                      gtk_widget_show(GTK_WIDGET(window));
                    if (shell.open_windows_ == 0) gtk_main_quit();
                    return G_SOURCE_REMOVE;
                  }),
                  new First{std::move(ready), this},
                  [](gpointer data) { delete static_cast<First*>(data); });
  gtk_main();
  return 0;
}

Result<Window*> Shell::create_window(const WindowDescription& description) {
  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window, description.title.c_str());
  // GTK sizes are logical; GDK applies the monitor's scale. No position is asked for.
  // A screen smaller than the window at its scale (a small laptop at twice the scale)
  // gets a window that fits its work area, and a minimum no larger, so that no part of
  // the page is ever out of reach. On an ordinary screen nothing changes.
  const auto area = work_area();
  const int room_across = area ? area->width : INT_MAX, room_down = area ? area->height : INT_MAX;
  const auto fit = [](std::uint32_t size, int room) {
    return std::min(static_cast<int>(size), room);
  };
  gtk_window_set_default_size(window, fit(description.inner_size.width, room_across),
                              fit(description.inner_size.height, room_down));
  if (description.min_inner_size) {
    set_minimum(window, fit(description.min_inner_size->width, room_across),
                fit(description.min_inner_size->height, room_down));
  }
  connect<&fit_frame>(window, "map-event", nullptr);
  if (description.min_inner_size && on_wayland()) {
    g_signal_connect_after(
        window, "add",
        G_CALLBACK(guard([](GtkWindow* window, GtkWidget*) { ask_of_content(window); })), nullptr);
  }
  if (icon_) {
    if (auto pixbuf = pixbuf_from_icon(*icon_)) gtk_window_set_icon(window, pixbuf.get());
  }

  auto* host = new HostWindow(window, description.label);
  g_object_set_data_full(G_OBJECT(window), k_host_window_key, host,
                         [](gpointer data) { delete static_cast<HostWindow*>(data); });
  connect<&Shell::on_window_destroyed>(window, "destroy", this);
  ++open_windows_;
  if (in_setup_) {
    unshown_.push_back(window);
  } else {
    gtk_widget_show(GTK_WIDGET(window));
  }
  return host;
}

void Shell::on_window_destroyed(GtkWidget* window, Shell* shell) {
  std::erase(shell->unshown_, GTK_WINDOW(window));
  // No window left: nothing in the program objects to ending.
  if (--shell->open_windows_ == 0) gtk_main_quit();
}

Result<std::unique_ptr<Shell>> start_shell(const AppContext& context) {
  // The desktop entry is named after the identifier. As the program's name (set before GTK
  // starts) it becomes the window's Wayland application id and the instance part of its
  // X11 WM_CLASS; the class part is the product name, the entry's StartupWMClass, set
  // after, since GTK derives the class from the name while it starts. Docks and menus then
  // match the window to its entry.
  g_set_prgname(context.config.identifier.c_str());
  // The program's own catalogue, found before GTK sets the locale and anything is shown.
  start_translations();
  enter_ui_thread();
  if (!gtk_init_check(nullptr, nullptr)) return fail("cannot open the display");
  if (const auto& name = context.config.product_name; !name.empty()) {
    gdk_set_program_class(name.c_str());
    // What the desktop shows the member: the sender of notifications (the engine names
    // them after the application) and the application in the accessibility tree. GTK
    // names the tree's root after the program's name whatever name the root is given, and
    // that name must stay the identifier, so the root's class is told to ask for the
    // application's name instead.
    g_set_application_name(name.c_str());
    ATK_OBJECT_GET_CLASS(atk_get_root())->get_name =
        guard([](AtkObject*) -> const gchar* { return g_get_application_name(); });
  }
  // Light or dark as the desktop prefers; the answer comes while the first window is
  // being made and shown.
  follow_desktop_colour_scheme();
  return std::make_unique<Shell>(context.default_window_icon);
}

}  // namespace moorhaven::gtk

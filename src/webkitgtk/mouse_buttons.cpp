// The mouse's back and forward buttons move through the window's history, as they do
// on Windows. Left to WebKitGTK, a press of either over a link follows the link.
#include "gtk/gobject_ptr.hpp"
#include "webkitgtk/defaults.hpp"

namespace moorhaven::webkitgtk {

using gtk::guarded;

namespace {

// The buttons' numbers under X11 and Wayland alike.
constexpr guint k_back = 8;
constexpr guint k_forward = 9;

gboolean on_button(GtkWidget* widget, GdkEventButton* event, gpointer) {
  if (event->button != k_back && event->button != k_forward) return FALSE;
  // The press moves; the release, and the double presses GDK adds, go nowhere.
  if (event->type != GDK_BUTTON_PRESS) return TRUE;
  auto* view = WEBKIT_WEB_VIEW(widget);
  if (event->button == k_back && webkit_web_view_can_go_back(view)) webkit_web_view_go_back(view);
  if (event->button == k_forward && webkit_web_view_can_go_forward(view))
    webkit_web_view_go_forward(view);
  return TRUE;
}

}  // namespace

void attach_mouse_buttons(WebKitWebView* view) {
  // Ahead of the engine's own handling, which comes last.
  g_signal_connect(view, "button-press-event", G_CALLBACK(guarded<&on_button>), nullptr);
  g_signal_connect(view, "button-release-event", G_CALLBACK(guarded<&on_button>), nullptr);
}

}  // namespace moorhaven::webkitgtk

// Full screen: a page's element fills the web view, and the window keeps its size and
// place, as on Windows. Unhandled, WebKitGTK would make the whole window full screen.
#include "gtk/gobject_ptr.hpp"
#include "webkitgtk/defaults.hpp"

namespace moorhaven::webkitgtk {

using gtk::guard;

void attach_full_screen(WebKitWebView* view) {
  // Handled: the engine still shows the element full screen inside the view (Escape
  // leaves it), but leaves the top-level window alone.
  g_signal_connect(view, "enter-fullscreen", G_CALLBACK(guard([](WebKitWebView*) { return TRUE; })),
                   nullptr);
  g_signal_connect(view, "leave-fullscreen", G_CALLBACK(guard([](WebKitWebView*) { return TRUE; })),
                   nullptr);
}

}  // namespace moorhaven::webkitgtk

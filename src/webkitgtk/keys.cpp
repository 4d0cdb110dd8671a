// The browser keys a member has on Windows, where they are the engine's own: reload,
// reload from the network, back and forward, stop, find in page and print. WebKitGTK
// leaves them to the program. The page sees every key first: WebKitGTK hands a key the
// page did not cancel back to the view's widget once more, and only then does the
// program act on it (arrow keys never come back: see history_keys.js). Zoom and
// developer-tools keys do nothing, as on Windows with those off.
#include <memory>
#include <string_view>

#include "gtk/gobject_ptr.hpp"
#include "webkitgtk/defaults.hpp"
#include "webkitgtk/find_bar.hpp"

namespace moorhaven::webkitgtk {

using gtk::guarded;

namespace {

constexpr const char* k_find_bar_key = "moorhaven-find-bar";

enum class Command {
  none,
  reload,
  reload_from_network,
  stop,
  find,
  find_next,
  find_previous,
  print
};

Command command_of(const GdkEventKey& event) {
  const guint modifiers = event.state & gtk_accelerator_get_default_mod_mask();
  constexpr guint ctrl = GDK_CONTROL_MASK, shift = GDK_SHIFT_MASK;
  switch (event.keyval) {
    case GDK_KEY_F5:
      if (modifiers == 0) return Command::reload;
      if (modifiers == shift) return Command::reload_from_network;
      return Command::none;
    case GDK_KEY_r:
    case GDK_KEY_R:
      if (modifiers == ctrl) return Command::reload;
      if (modifiers == (ctrl | shift)) return Command::reload_from_network;
      return Command::none;
    case GDK_KEY_Escape:
      return modifiers == 0 ? Command::stop : Command::none;
    case GDK_KEY_f:
    case GDK_KEY_F:
      return modifiers == ctrl ? Command::find : Command::none;
    case GDK_KEY_F3:
      if (modifiers == 0) return Command::find_next;
      if (modifiers == shift) return Command::find_previous;
      return Command::none;
    case GDK_KEY_p:
    case GDK_KEY_P:
      return modifiers == ctrl ? Command::print : Command::none;
    default:
      return Command::none;
  }
}

// Runs after the view's own handler, which passes on only the keys the page left alone.
gboolean on_key(GtkWidget* widget, GdkEventKey* event, gpointer) {
  auto* view = WEBKIT_WEB_VIEW(widget);
  auto* find_bar = static_cast<FindBar*>(g_object_get_data(G_OBJECT(view), k_find_bar_key));
  const Command command = command_of(*event);
  switch (command) {
    case Command::none:
      return FALSE;
    case Command::reload:
      webkit_web_view_reload(view);
      return TRUE;
    case Command::reload_from_network:
      webkit_web_view_reload_bypass_cache(view);
      return TRUE;
    case Command::stop:
      if (!webkit_web_view_is_loading(view)) return FALSE;
      webkit_web_view_stop_loading(view);
      return TRUE;
    case Command::find:
      find_bar->open();
      return TRUE;
    case Command::find_next:
    case Command::find_previous:
      find_bar->step(command == Command::find_previous);
      return TRUE;
    case Command::print:
      show_print_dialog(view);
      return TRUE;
  }
  return FALSE;
}

// Alt+Left and Alt+Right, which the page's documents report once the page let them be
// (history_keys.js).
void on_history_key(WebKitUserContentManager*, WebKitJavascriptResult* result,
                    WebKitWebView* view) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!value || !jsc_value_is_string(value)) return;
  gtk::GCharPtr step(jsc_value_to_string(value));
  const std::string_view which = step ? step.get() : "";
  if (which == "back" && webkit_web_view_can_go_back(view)) webkit_web_view_go_back(view);
  if (which == "forward" && webkit_web_view_can_go_forward(view)) webkit_web_view_go_forward(view);
}

}  // namespace

void attach_keys(WebKitWebView* view, GtkOverlay* overlay) {
  keep_with(view, k_find_bar_key, std::make_unique<FindBar>(view, overlay));
  g_signal_connect_after(view, "key-press-event", G_CALLBACK(guarded<&on_key>), nullptr);
  g_signal_connect_object(webkit_web_view_get_user_content_manager(view),
                          "script-message-received::hostHistoryKeys",
                          G_CALLBACK(guarded<&on_history_key>), view, GConnectFlags(0));
}

}  // namespace moorhaven::webkitgtk

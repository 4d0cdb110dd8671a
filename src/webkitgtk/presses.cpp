// The member's presses in a view, told to the window's activation before the engine or
// the page sees them: a mouse button, or a key that does not type into a field. Typing
// is no answer to anything a page asks for, and a page can have the member type at will.
#include "gtk/gobject_ptr.hpp"
#include "webkitgtk/defaults.hpp"

namespace moorhaven::webkitgtk {

namespace {

constexpr const char* k_activation_key = "moorhaven-activation";

gboolean on_press(GtkWidget* widget, GdkEvent* event, Activation* activation) {
  if (event->type == GDK_KEY_PRESS) {
    if (event->key.is_modifier || event->key.keyval == GDK_KEY_Escape) return FALSE;
    // The caret is in editable text exactly when pasting is possible.
    WebKitEditorState* editor = webkit_web_view_get_editor_state(WEBKIT_WEB_VIEW(widget));
    if (webkit_editor_state_is_paste_available(editor)) return FALSE;
  }
  activation->press(Activation::Clock::now());
  return FALSE;
}

}  // namespace

void attach_presses(WebKitWebView* view, std::shared_ptr<Activation> activation) {
  if (!activation) activation = std::make_shared<Activation>(Activation::Source::presses);
  Activation* seen = activation.get();
  g_object_set_data_full(
      G_OBJECT(view), k_activation_key, new std::shared_ptr<Activation>(std::move(activation)),
      [](gpointer held) { delete static_cast<std::shared_ptr<Activation>*>(held); });
  // Ahead of the engine's own handlers, which come last: they see every press.
  gtk::connect<&on_press>(view, "button-press-event", seen);
  gtk::connect<&on_press>(view, "key-press-event", seen);
}

Activation& activation_of(WebKitWebView* view) {
  auto* held = static_cast<std::shared_ptr<Activation>*>(
      g_object_get_data(G_OBJECT(view), k_activation_key));
  if (!held) {
    attach_presses(view, nullptr);
    held = static_cast<std::shared_ptr<Activation>*>(
        g_object_get_data(G_OBJECT(view), k_activation_key));
  }
  return **held;
}

}  // namespace moorhaven::webkitgtk

// The engine's own right-click menu, as on Windows, less the entries that cannot work in
// this window: nothing ever opens a second window for a page, and the developer tools
// are off. The page's own menu (not on a link, an image, media, a selection or a field)
// ends with the site's permissions, the one way to reset what the member answered.
#include <gio/gio.h>

#include "gtk/gobject_ptr.hpp"
#include "gtk/translate.hpp"
#include "webkitgtk/defaults.hpp"

namespace moorhaven::webkitgtk {

using gtk::guard;
using gtk::guarded;

namespace {

bool works_here(WebKitContextMenuAction action) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT:
      return false;
    default:
      return true;
  }
}

// Removes what cannot work, then separators left at an end or next to another, and
// sub-menus left empty.
void prune(WebKitContextMenu* menu) {
  gtk::GListPtr items(g_list_copy(webkit_context_menu_get_items(menu)));
  for (GList* at = items.get(); at; at = at->next) {
    auto* item = static_cast<WebKitContextMenuItem*>(at->data);
    WebKitContextMenu* submenu = webkit_context_menu_item_get_submenu(item);
    if (submenu) prune(submenu);
    if (!works_here(webkit_context_menu_item_get_stock_action(item)) ||
        (submenu && webkit_context_menu_get_n_items(submenu) == 0))
      webkit_context_menu_remove(menu, item);
  }
  items.reset(g_list_copy(webkit_context_menu_get_items(menu)));
  bool after_separator = true;  // at the start counts as after one
  for (GList* at = items.get(); at; at = at->next) {
    auto* item = static_cast<WebKitContextMenuItem*>(at->data);
    const bool separator = webkit_context_menu_item_is_separator(item);
    if (separator && after_separator) webkit_context_menu_remove(menu, item);
    after_separator = separator;
  }
  if (WebKitContextMenuItem* last = webkit_context_menu_last(menu);
      last && webkit_context_menu_item_is_separator(last))
    webkit_context_menu_remove(menu, last);
}

bool on_the_page_itself(WebKitHitTestResult* hit) {
  return !webkit_hit_test_result_context_is_link(hit) &&
         !webkit_hit_test_result_context_is_image(hit) &&
         !webkit_hit_test_result_context_is_media(hit) &&
         !webkit_hit_test_result_context_is_editable(hit) &&
         !webkit_hit_test_result_context_is_selection(hit);
}

gboolean on_context_menu(WebKitWebView* view, WebKitContextMenu* menu, GdkEvent*,
                         WebKitHitTestResult* hit, GtkOverlay* overlay) {
  prune(menu);
  if (on_the_page_itself(hit)) {
    const auto action = gtk::adopt(g_simple_action_new("site-permissions", nullptr));
    g_object_set_data(G_OBJECT(action.get()), "moorhaven-overlay", overlay);
    g_signal_connect_object(
        action.get(), "activate",
        G_CALLBACK(guard([](GSimpleAction* self, GVariant*, WebKitWebView* view) {
          show_site_permissions(
              view, GTK_OVERLAY(g_object_get_data(G_OBJECT(self), "moorhaven-overlay")));
        })),
        view, GConnectFlags(0));
    if (webkit_context_menu_get_n_items(menu) > 0)
      webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
    webkit_context_menu_append(
        menu, webkit_context_menu_item_new_from_gaction(G_ACTION(action.get()),
                                                        gtk::tr("Site permissions…"), nullptr));
  }
  return FALSE;  // the engine shows what is left
}

gboolean no_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) {
  return TRUE;
}

}  // namespace

void attach_context_menu(WebKitWebView* view, GtkOverlay* overlay, bool engine_menus) {
  if (engine_menus)
    g_signal_connect(view, "context-menu", G_CALLBACK(guarded<&on_context_menu>), overlay);
  else
    g_signal_connect(view, "context-menu", G_CALLBACK(guarded<&no_menu>), nullptr);
}

}  // namespace moorhaven::webkitgtk

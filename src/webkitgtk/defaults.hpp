#pragma once
// What WebKitGTK leaves to the program, built here as the engine on Windows does it
// itself: permission prompts, visible downloads, full screen inside the window, pages
// for a dead web process or a failed load, the web process's memory limit, spelling,
// the browser keys, find in page, printing, the context menu and notifications.
// Each concern lives in a file of its own; engine.cpp wires them at the web view's
// creation.
#include <webkit2/webkit2.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "navigation/activation.hpp"
#include "webview/permission_answers.hpp"

namespace moorhaven::webkitgtk {

class PermissionPrompts;
class Downloads;

// Before the context's first web process: the memory limit it is created with
// (memory_limit.cpp).
WebKitMemoryPressureSettings* web_process_memory_settings();
// Spelling in the member's languages (spelling.cpp), from the first time the member
// edits text in the view.
void enable_spelling_when_editing(WebKitWebView* view);

// Context-wide parts, made before the web view and handed over to it by
// attach_engine_defaults. `answers_file` is where permission answers are kept (none: a
// private profile; they last for the run).
std::unique_ptr<PermissionPrompts> create_permission_prompts(
    WebKitWebContext* context, std::optional<std::filesystem::path> answers_file);
std::unique_ptr<Downloads> create_downloads(WebKitWebContext* context);

// The permission answers of `context`'s profile: one object for all the context's views,
// so that what the member resets in one window no other window writes back. Made by the
// first call, kept in `answers_file`.
std::shared_ptr<PermissionAnswers> permission_answers(
    WebKitWebContext* context, std::optional<std::filesystem::path> answers_file);
// The origin of the document at `address`; "null" when it has none of its own.
std::string origin_of(const char* address);
// Shows what is remembered for the site the view shows, over the page, with a way to
// reset it (site_permissions.cpp).
void show_site_permissions(WebKitWebView* view, GtkOverlay* overlay);

// The member's presses in the view, told to its window's `activation` (presses.cpp), and
// that activation, found from the view by the parts below (a view given none gets one).
void attach_presses(WebKitWebView* view, std::shared_ptr<Activation> activation);
Activation& activation_of(WebKitWebView* view);

// Wires the view: `overlay` is the view's parent in the window, where prompts and the
// download bar are shown over the page. The view owns what it is given from here on.
void attach_permission_prompts(WebKitWebView* view, GtkOverlay* overlay,
                               std::unique_ptr<PermissionPrompts> prompts);
void attach_downloads(WebKitWebView* view, GtkOverlay* overlay,
                      std::unique_ptr<Downloads> downloads);
void attach_failure_pages(WebKitWebView* view);
void attach_full_screen(WebKitWebView* view);
// Reload, back, forward, stop, find and print keys, each only when the page left it alone
// (keys.cpp); the find bar lies in `overlay`.
void attach_keys(WebKitWebView* view, GtkOverlay* overlay);
// Printing through the program's own print dialog (printing.cpp): `show_print_dialog` is
// the member's (Ctrl+P), never limited; a page's window.print() goes there only with the
// member's press or once in a while.
void show_print_dialog(WebKitWebView* view);
void attach_printing(WebKitWebView* view);
// With `engine_menus`, the engine's menu without the entries that cannot work in this
// window, and the site's permissions on the page's own menu (context_menu.cpp,
// site_permissions.cpp); without, no menu at all.
void attach_context_menu(WebKitWebView* view, GtkOverlay* overlay, bool engine_menus);
// A click on a page's notification brings its window up; a page that goes closes its
// notifications (notifications.cpp).
void attach_notifications(WebKitWebView* view);
// The mouse's back and forward buttons (mouse_buttons.cpp).
void attach_mouse_buttons(WebKitWebView* view);

// Counts a custom-scheme request of `context`'s views; a burst of them, once settled,
// has this process's heap trimmed (after_bursts.cpp).
void note_scheme_request(WebKitWebContext* context);

// Makes `object` live exactly as long as `owner`.
template <class T>
void keep_with(gpointer owner, const char* key, std::unique_ptr<T> object) {
  g_object_set_data_full(G_OBJECT(owner), key, object.release(),
                         [](gpointer held) { delete static_cast<T*>(held); });
}

}  // namespace moorhaven::webkitgtk

// Pages of the program for a web process that died and for a load that failed. On
// Windows the engine shows pages of its own for both; WebKitGTK leaves a dead view black
// and a failed load with one line of text, so the program shows its own pages, the way
// WebKitGTK intends: as alternate content for the failing address, never fetched from
// the network, at an address of their own where no page script runs. Their button is a
// link to the failing address only when it is a web address the policy keeps in the
// window, else to the last such address the window showed, else there is none: a page
// never gets an address of its choosing (a javascript: one, say) made into the program's
// own link. Followed the normal way, where the navigation policy judges it again.
// Nothing reloads by itself: the member decides.
#include <string>

#include "gtk/gobject_ptr.hpp"
#include "gtk/translate.hpp"
#include "webkitgtk/defaults.hpp"
#include "webkitgtk/web_view.hpp"
#include "webview/engine_pages.hpp"

namespace moorhaven::webkitgtk {

namespace {

// Failures that are not the site's: loads we or the policy stopped, responses turned
// into downloads, and the member's own Stop.
bool shows_a_page(const GError* error) {
  if (!error) return false;
  if (error->domain == WEBKIT_POLICY_ERROR || error->domain == WEBKIT_PLUGIN_ERROR ||
      error->domain == WEBKIT_DOWNLOAD_ERROR)
    return false;
  return !g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) &&
         !g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

std::optional<std::string> return_address(WebKitWebView* view, std::string_view failing) {
  auto host = HostWebView::from(view);
  return host ? host->return_address(failing) : std::nullopt;
}

// The pages speak the member's language, as the program's bars do.
pages::PageLanguage page_language() {
  gtk::Language language = gtk::language();
  return {std::move(language.tag), language.right_to_left, &gtk::tr};
}

void show(WebKitWebView* view, const std::string& page, const char* stands_for) {
  if (auto host = HostWebView::from(view)) host->show_own_page(page, stands_for);
}

gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent, gchar* failing_uri, GError* error,
                        gpointer) {
  if (!shows_a_page(error) || !failing_uri) return FALSE;
  const auto retry = return_address(view, failing_uri);
  // Shown as the failing address's content; its document has an address of its own, so
  // its Retry link is a full navigation, even to an address with a fragment.
  show(view, pages::load_error_page(failing_uri, error->message, retry, page_language()),
       failing_uri);
  return TRUE;
}

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                               gpointer) {
  // Ended on the program's own request: nothing to tell the member.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  const gchar* address = webkit_web_view_get_uri(view);
  if (!address) return;  // nothing was shown, nothing to offer again
  const auto reload = return_address(view, address);
  const std::string page = pages::crash_page(reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                                                 ? pages::Stop::exceeded_memory
                                                 : pages::Stop::crashed,
                                             address, reload, page_language());
  // A new web process shows it in place of the page that was lost.
  show(view, page, address);
}

}  // namespace

void attach_failure_pages(WebKitWebView* view) {
  gtk::connect<&on_load_failed>(view, "load-failed", nullptr);
  gtk::connect<&on_web_process_terminated>(view, "web-process-terminated", nullptr);
}

}  // namespace moorhaven::webkitgtk

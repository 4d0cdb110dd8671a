// The navigation guard, loaded into every web process of the client's web views.
//
// WebKitGTK asks the client about a navigation without saying which frame it is for, so
// the client cannot judge a main-frame navigation that a script, a meta refresh or
// another frame started (its request would leave before the first response could be
// judged). The web process knows: just before a request leaves, the main frame's
// address is already the one it is loading, and the request says what it loads (a
// document, an image, a fetch). So the guard judges every main-frame
// request here, with the client's own decide_navigation and the site's domain, and a
// refused one never leaves: its address is swapped for one the engine cannot load, which
// fails the load and keeps the page. What the policy hands to the system is handed back
// to the client, which does it; frames never hand anything out. Redirect hops are judged
// here too, for the frame they belong to: the UI process cannot tell whose they are.
#include <webkit2/webkit-web-extension.h>

#include <string>
#include <string_view>

#include "core/contain.hpp"
#include "navigation/navigation.hpp"
#include "url/url.hpp"
#include "webkitgtk/web_process/after_bursts.hpp"
#include "webkitgtk/web_process/guard_protocol.hpp"

namespace {

using moorhaven::NavigationDecision;

std::string g_domain;
WebKitWebExtension* g_extension = nullptr;

std::string_view without_fragment(std::string_view address) {
  return address.substr(0, address.find('#'));
}

// Whether the request loads a document (a frame's navigation) rather than an image, a
// script or a fetch. The engine names the destination (Sec-Fetch-Dest: "document" for
// the top frame, "iframe" for a child) on requests from secure and loopback pages, and a
// page cannot set it. Elsewhere it leaves it out, and only the Accept header it gives
// each kind of load tells a document's from a resource's: a page may set that one on its
// own fetch, which then is judged like a navigation of the page, something the page
// could ask for anyway. A request that says neither is taken for a document.
bool loads_a_document(WebKitURIRequest* request) {
  SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request);
  if (!headers) return true;
  if (const char* destination = soup_message_headers_get_one(headers, "Sec-Fetch-Dest"))
    return std::string_view(destination) == "document";
  const char* accept = soup_message_headers_get_one(headers, "Accept");
  return !accept || std::string_view(accept).starts_with("text/html");
}

// The main frame's address while it loads `address` is `address` itself (the request
// has no fragment, the frame's address may), and while it follows a redirect it is still
// the address that redirected; a child frame, or a resource of the page, leaves it where
// it was. A resource of the page's own address leaves it there too, so the request must
// also load a document.
bool for_main_frame(WebKitWebPage* page, WebKitURIRequest* request, std::string_view address) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  WebKitFrame* main = webkit_web_page_get_main_frame(page);
  G_GNUC_END_IGNORE_DEPRECATIONS
  const char* loading = main ? webkit_frame_get_uri(main) : nullptr;
  return loading && without_fragment(address) == without_fragment(loading) &&
         loads_a_document(request);
}

void hand_out(WebKitWebPage* page, const std::string& address) {
  webkit_web_page_send_message_to_view(
      page,
      webkit_user_message_new(moorhaven::webkitgtk::guard::k_hand_out,
                              g_variant_new_string(address.c_str())),
      nullptr, nullptr, nullptr);
}

gboolean send_request(WebKitWebPage* page, WebKitURIRequest* request,
                      WebKitURIResponse* redirected_response) {
  moorhaven::webkitgtk::web_process::note_request(g_extension, page);
  const char* uri = webkit_uri_request_get_uri(request);
  if (!uri) return FALSE;
  const std::string address = uri;
  // A redirect hop is the main frame's when the main frame is still at the hop before it.
  const char* main_frame_at = uri;
  if (redirected_response) main_frame_at = webkit_uri_response_get_uri(redirected_response);
  if (!main_frame_at) return FALSE;

  // The engine hands over addresses with their scheme in lower case.
  const std::string_view scheme = std::string_view(address).substr(0, address.find(':'));
  bool refused = false;
  std::string to_hand_out;
  if (redirected_response && !moorhaven::is_web_scheme(scheme) &&
      !moorhaven::webkitgtk::guard::handed_out_scheme(scheme)) {
    // A redirect goes to the web, or out to a mail or telephone handler: nowhere else
    // (data:, about:, javascript:, ...), whatever the frame. Refused here, the page stays.
    refused = true;
  } else if (for_main_frame(page, request, main_frame_at)) {
    refused = moorhaven::judge_address(address, [&](const moorhaven::url::Url& parsed) {
                return moorhaven::decide_navigation(parsed, g_domain, [&](std::string_view t) {
                  to_hand_out = std::string(t);
                  return moorhaven::Result<void>{};
                });
              }) == NavigationDecision::refuse;
  } else {
    // A frame's mail or telephone address, or its redirect hop to one: frames are not
    // judged, so they hand nothing out, and the engine could not show it anyway.
    refused = moorhaven::webkitgtk::guard::handed_out_scheme(scheme);
  }
  if (!refused) return FALSE;
  webkit_uri_request_set_uri(request, moorhaven::webkitgtk::guard::k_refused_address);
  if (!to_hand_out.empty()) hand_out(page, to_hand_out);
  return FALSE;
}

// The engine's C frames know nothing of exceptions: one is logged and stopped here, and
// the request it was judging is cancelled rather than let through unjudged.
gboolean on_send_request(WebKitWebPage* page, WebKitURIRequest* request,
                         WebKitURIResponse* redirected_response, gpointer) noexcept {
  return moorhaven::contain("the navigation guard", gboolean{TRUE},
                            [&] { return send_request(page, request, redirected_response); });
}

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer) noexcept {
  g_signal_connect(page, "send-request", G_CALLBACK(on_send_request), nullptr);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(
    WebKitWebExtension* extension, const GVariant* user_data) {
  // The client passes the site's domain whenever its web view has a navigation policy;
  // a web view without one is not guarded.
  if (!user_data || !g_variant_is_of_type(const_cast<GVariant*>(user_data), G_VARIANT_TYPE_STRING))
    return;
  moorhaven::contain("the navigation guard", [&] {
    g_domain = g_variant_get_string(const_cast<GVariant*>(user_data), nullptr);
    g_extension = extension;
    g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), nullptr);
  });
}

// Navigation tracking of one web view: which navigations the UI process judges, which it
// leaves to the web process's navigation guard, and what a failed or dead load leaves.
//
// WebKitGTK's policy signal does not say which frame navigates, and after a switch of web
// process the view's address only follows the load at its commit. So the main frame's
// navigations are judged where each can be placed:
//  - loads we start ourselves, and link clicks and form submissions that our relay saw in
//    the top-level document just before, here, before they are requested;
//  - every other main-frame request (script, meta refresh, another frame moving the top
//    page, history) and every redirect hop, in the web process by the navigation guard,
//    before it leaves: the guard knows the hop's frame, so only the main frame's hops are
//    judged as top-level navigations; what the guard would hand out comes back here as a
//    message, judged once more;
//  - as a last line, should the guard be missing, the main frame's first response.
// Child frames load unjudged and hand nothing out: their mail and telephone addresses, and
// their redirect hops, go on to the guard, which drops what a frame may not load. Other
// addresses that are not http(s) are judged when asked for, whatever the frame: that only
// ever refuses them.
#include <utility>

#include "navigation/navigation.hpp"
#include "webkitgtk/web_process/guard_protocol.hpp"
#include "webkitgtk/web_view.hpp"

namespace moorhaven::webkitgtk {

namespace {

// Errors the engine raises itself, in no public domain, when it will not follow a
// redirect (to ftp:, to a scheme it does not know): not a failure of the site.
bool is_engine_refusal(const GError* error) {
  const char* domain = g_quark_to_string(error->domain);
  return !domain || !*domain || std::string_view(domain) == "WebKitInternal";
}

// How long a member's gesture vouches for the hand-out the guard sends back for it.
constexpr gint64 k_gesture_lifetime = G_USEC_PER_SEC;

}  // namespace

void HostWebView::start_load(const std::string& address) {
  main_.starting_load = address;
  webkit_web_view_load_uri(view_, address.c_str());
}

void HostWebView::show_own_page(const std::string& html, const char* stands_for) {
  webkit_web_view_load_alternate_html(view_, html.c_str(), stands_for, k_own_page_base);
}

NavigationDecision HostWebView::judge(std::string_view address, StartedBy by) {
  if (!settings_.on_navigation) return NavigationDecision::allow;
  return judge_address(address,
                       [&](const url::Url& parsed) { return settings_.on_navigation(parsed, by); });
}

std::optional<std::string> HostWebView::return_address(std::string_view failing) const {
  if (auto parsed = url::parse(failing);
      parsed && keeps_in_window(*parsed, settings_.navigation_domain))
    return parsed->href();
  if (!last_site_address_.empty()) return last_site_address_;
  return std::nullopt;
}

gboolean HostWebView::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                       WebKitPolicyDecisionType type, HostWebView* self) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      // A middle click asks for a new window, which WebKitGTK leaves to the view: no
      // window is ever opened for a page, and this one does not go there either.
      if (webkit_navigation_action_get_navigation_type(action) ==
              WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
          webkit_navigation_action_get_mouse_button(action) == GDK_BUTTON_MIDDLE) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      const bool allowed = self->decide_action(
          webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)),
          webkit_navigation_action_is_redirect(action),
          webkit_navigation_action_is_user_gesture(action) ? StartedBy::member : StartedBy::page);
      allowed ? webkit_policy_decision_use(decision) : webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      // No window is ever opened for a page.
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
      const char* uri =
          webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
      const std::string address = uri ? uri : "";
      if (!self->main_.refused && self->main_.allowed != address) {
        self->main_.refused = self->judge(address, StartedBy::page) == NavigationDecision::refuse;
        if (!self->main_.refused) self->main_.allowed = address;
      }
      if (!self->main_.refused) return FALSE;  // the engine's own choice: show or download
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;
}

bool HostWebView::decide_action(std::string_view address, bool redirect, StartedBy by) {
  // A link click is followed at once by its own navigation, or by none.
  const std::optional<std::string> top_link = std::exchange(main_.top_link, std::nullopt);
  auto parsed = url::parse(address);
  if (redirect) {
    // Whose hop this is only the web process knows: the guard judges it there. Here a hop
    // is only refused when no frame may follow it, which hands nothing out.
    if (!parsed) return false;
    // A view without a domain has no guard: while its main frame loads, a hop is taken
    // for the main frame's, as well as can be told from here.
    if (settings_.navigation_domain.empty() && main_.provisional)
      return judge(address, by) == NavigationDecision::allow;
    if (is_web_scheme(parsed->scheme()) || guard::handed_out_scheme(parsed->scheme())) {
      remember_gesture(*parsed, by);
      return true;
    }
    return judge(address, by) == NavigationDecision::allow;
  }
  const bool placed = top_link == address || main_.starting_load == address;
  // Unplaced, it may be a frame's: the guard refuses it if it is the main frame's.
  if (!parsed) return !placed;
  if (!is_web_scheme(parsed->scheme())) {
    // A frame must not hand out mail or telephone addresses: unless this one is known to
    // be the top-level document's, the guard judges it where the frame is known.
    if (guard::handed_out_scheme(parsed->scheme()) && !placed) {
      remember_gesture(*parsed, by);
      return true;
    }
    return judge(address, by) == NavigationDecision::allow;
  }
  if (!placed) {
    remember_gesture(*parsed, by);
    return true;
  }
  main_.starting_load.reset();
  const bool allowed = judge(address, by) == NavigationDecision::allow;
  if (allowed) main_.allowed = std::string(address);
  return allowed;
}

void HostWebView::remember_gesture(const url::Url& address, StartedBy by) {
  if (by == StartedBy::member) last_gesture_ = Gesture{address.href(), g_get_monotonic_time()};
}

void HostWebView::on_load_changed(WebKitWebView*, WebKitLoadEvent event, HostWebView* self) {
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      self->main_.provisional = true;
      self->main_.refused = false;
      return;
    case WEBKIT_LOAD_COMMITTED: {
      self->main_ = MainLoad{};
      const gchar* shown = webkit_web_view_get_uri(self->view_);
      if (auto parsed = url::parse(shown ? shown : "");
          parsed && keeps_in_window(*parsed, self->settings_.navigation_domain))
        self->last_site_address_ = parsed->href();
      return;
    }
    case WEBKIT_LOAD_REDIRECTED:
    case WEBKIT_LOAD_FINISHED:
      return;
  }
}

gboolean HostWebView::on_load_failed(WebKitWebView* view, WebKitLoadEvent event, gchar* failing_uri,
                                     GError* error, HostWebView* self) {
  self->main_ = MainLoad{};
  // A redirect to data: or about: that the engine refuses only once it has put the
  // redirect's own empty document in place of the page: the page comes back from
  // history, as it was, drafts and all, whenever the engine kept it.
  const auto parsed = url::parse(failing_uri ? failing_uri : "");
  if (event == WEBKIT_LOAD_COMMITTED && parsed && !is_web_scheme(parsed->scheme()) &&
      webkit_web_view_can_go_back(view)) {
    webkit_web_view_go_back(view);
    return TRUE;
  }
  // A navigation the guard refused, one the policy or the engine refused (a restricted
  // port, an address the engine cannot show), or a redirect the engine would not follow
  // (to javascript:, data:, about:, ftp:, any other scheme; the engine reports some of
  // those as its own internal errors): the page stays as it was, with no error page, as
  // for any refused navigation.
  if (!error || error->domain == WEBKIT_POLICY_ERROR || is_engine_refusal(error)) return TRUE;
  if (!failing_uri || std::string_view(failing_uri) == guard::k_refused_address) return TRUE;
  if (!parsed || !is_web_scheme(parsed->scheme())) return TRUE;
  return FALSE;  // the program's load-error page (failure_pages.cpp)
}

gboolean HostWebView::on_user_message(WebKitWebView*, WebKitUserMessage* message,
                                      HostWebView* self) {
  if (std::string_view(webkit_user_message_get_name(message)) != guard::k_hand_out) return FALSE;
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE_STRING)) return TRUE;
  // The guard refused a main-frame navigation that the policy hands out. Judged once
  // more by the handler itself, so only what it hands out ever is, and exactly once: the
  // refused request never reaches this process's own judging. The web process only says
  // what it saw; whether the member started it is what the engine told this process
  // about the navigation, and it vouches for one hand-out only.
  const std::string_view address = g_variant_get_string(parameters, nullptr);
  const auto gesture = std::exchange(self->last_gesture_, std::nullopt);
  const auto parsed = url::parse(address);
  const bool by_member = gesture && parsed && gesture->address == parsed->href() &&
                         g_get_monotonic_time() - gesture->time < k_gesture_lifetime;
  (void)self->judge(address, by_member ? StartedBy::member : StartedBy::page);
  return TRUE;
}

void HostWebView::on_web_process_terminated(WebKitWebView*,
                                            WebKitWebProcessTerminationReason reason,
                                            HostWebView* self) {
  // WebKit ends a web process that asks to follow a redirect to a file: address. Seen
  // from here that is a main-frame load that was under way when its process crashed:
  // the navigation is refused all the same, and the window shows the site's page it
  // showed before, in a new process. Only once in a while, so that a page that does this
  // as it loads ends on the crash page rather than in a loop.
  const bool loading = self->main_.provisional;
  self->main_ = MainLoad{};
  if (reason != WEBKIT_WEB_PROCESS_CRASHED || !loading || self->last_site_address_.empty()) return;
  const gint64 now = g_get_monotonic_time();
  if (self->last_restore_ && now - *self->last_restore_ < 5 * G_USEC_PER_SEC) return;
  self->last_restore_ = now;
  g_signal_stop_emission_by_name(self->view_, "web-process-terminated");
  self->start_load(self->last_site_address_);
}

}  // namespace moorhaven::webkitgtk

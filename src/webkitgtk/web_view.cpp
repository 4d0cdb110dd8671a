#include "webkitgtk/web_view.hpp"

#include <utility>

#include "gtk/gobject_ptr.hpp"
#include "webkitgtk/main_thread.hpp"
#include "webkitgtk/web_process/guard_protocol.hpp"

namespace moorhaven::webkitgtk {

using gtk::adopt;
using gtk::connect;
using gtk::GCharPtr;
using gtk::GErrorPtr;
using gtk::GObjectPtr;

namespace {

constexpr const char* k_view_key = "moorhaven-web-view";

bool is_web_scheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https";
}

Headers headers_of(SoupMessageHeaders* soup) {
  Headers headers;
  if (!soup) return headers;
  SoupMessageHeadersIter it;
  const char* name = nullptr;
  const char* value = nullptr;
  soup_message_headers_iter_init(&it, soup);
  while (soup_message_headers_iter_next(&it, &name, &value)) headers.emplace_back(name, value);
  return headers;
}

std::string read_all(GInputStream* stream) {
  std::string body;
  if (!stream) return body;
  char buffer[64 * 1024];
  for (;;) {
    const gssize got = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr);
    if (got <= 0) break;
    body.append(buffer, static_cast<std::size_t>(got));
  }
  return body;
}

std::string js_string_property(JSCValue* object, const char* name) {
  auto value = adopt(jsc_value_object_get_property(object, name));
  if (!value || !jsc_value_is_string(value.get())) return {};
  GCharPtr text(jsc_value_to_string(value.get()));
  return text ? std::string(text.get()) : std::string();
}

// A scheme request from the engine until the handler has answered it. The request is
// only ever finished or released on the main thread, whichever thread answers.
struct PendingRequest {
  WebKitURISchemeRequest* request;  // one reference of our own
  std::weak_ptr<HostWebView> view;
  std::atomic<bool> answered = false;

  PendingRequest(WebKitURISchemeRequest* r, std::weak_ptr<HostWebView> v)
      : request(static_cast<WebKitURISchemeRequest*>(g_object_ref(r))), view(std::move(v)) {}
  PendingRequest(const PendingRequest&) = delete;
  PendingRequest& operator=(const PendingRequest&) = delete;

  // A handler that let its responder go without answering (the bridge does so for a
  // call with a wrong invoke key) means no answer at all: the view keeps the request
  // unfinished, so the page's fetch never settles either way.
  ~PendingRequest() {
    run_on_main([request = request, view = view, answered = answered.load()] {
      auto self = view.lock();
      if (!answered && self && HostWebView::alive(view)) {
        self->keep_unanswered(adopt(request));
        return;
      }
      g_object_unref(request);
    });
  }
};

void fail(WebKitURISchemeRequest* request) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "no response");
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void finish(WebKitURISchemeRequest* request, SchemeResponse response) {
  auto* bytes = g_bytes_new(response.body.data(), response.body.size());
  auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  auto reply = adopt(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(response.body.size())));
  webkit_uri_scheme_response_set_status(reply.get(), static_cast<guint>(response.status), nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : response.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
    // The engine sniffs with this; pages only see the header map.
    if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0) {
      webkit_uri_scheme_response_set_content_type(reply.get(), value.c_str());
    }
  }
  webkit_uri_scheme_response_set_http_headers(reply.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, reply.get());
}

}  // namespace

bool HostWebView::alive(const std::weak_ptr<HostWebView>& view) {
  auto self = view.lock();
  return self && self->view_;
}

std::shared_ptr<HostWebView> HostWebView::from(WebKitWebView* view) {
  if (!view) return nullptr;
  auto* held =
      static_cast<std::shared_ptr<HostWebView>*>(g_object_get_data(G_OBJECT(view), k_view_key));
  if (!held || !(*held)->view_) return nullptr;
  return *held;
}

void HostWebView::attach(WebKitWebView* view, GtkWindow* window) {
  view_ = view;
  window_ = window;
  content_manager_ = webkit_web_view_get_user_content_manager(view);
  // The widget owns this object: it lives exactly as long as the web view does.
  g_object_set_data_full(
      G_OBJECT(view), k_view_key, new std::shared_ptr<HostWebView>(shared_from_this()),
      [](gpointer held) { delete static_cast<std::shared_ptr<HostWebView>*>(held); });

  connect(view, "decide-policy", &on_decide_policy, this);
  connect(view, "load-changed", &on_load_changed, this);
  connect(view, "load-failed", &on_load_failed, this);
  connect(view, "create", &on_create, this);
  connect(view, "close", &on_close, this);
  connect(view, "user-message-received", &on_user_message, this);
  connect(view, "web-process-terminated", &on_web_process_terminated, this);
  connect(view, "destroy", &on_destroy, this);
  if (!settings_.default_context_menus) connect(view, "context-menu", &on_context_menu, this);
  connect(content_manager_, "script-message-received::hostChannel", &on_script_message, this);

  if (settings_.drag_drop_handler) {
    // The page never sees a drag from outside: the window takes them all, so nothing
    // reaches the page's drop areas and a dropped file never becomes a navigation.
    gtk_drag_dest_unset(GTK_WIDGET(view));
    GtkTargetEntry uri_list{const_cast<gchar*>("text/uri-list"), 0, 0};
    gtk_drag_dest_set(GTK_WIDGET(window), GtkDestDefaults(0), &uri_list, 1, GDK_ACTION_COPY);
    connect(window, "drag-motion", &on_drag_motion, this);
    connect(window, "drag-leave", &on_drag_leave, this);
    connect(window, "drag-drop", &on_drag_drop, this);
    connect(window, "drag-data-received", &on_drag_data_received, this);
  }

  if (settings_.visible) gtk_widget_show(GTK_WIDGET(view));
  if (settings_.focused) gtk_widget_grab_focus(GTK_WIDGET(view));
  if (settings_.start_address) {
    main_.starting_load = settings_.start_address->href();
    webkit_web_view_load_uri(view, settings_.start_address->href().c_str());
  }
}

void HostWebView::evaluate_script(std::string script) {
  run_on_main([weak = weak_from_this(), script = std::move(script)] {
    auto self = weak.lock();
    if (!self || !self->view_) return;  // the view is gone: the script goes with it
    webkit_web_view_evaluate_javascript(self->view_, script.data(),
                                        static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  });
}

void HostWebView::handle_scheme_request(WebKitURISchemeRequest* request,
                                        const std::string& scheme) {
  auto handler = settings_.custom_schemes.find(scheme);
  if (handler == settings_.custom_schemes.end() || !handler->second) return fail(request);
  auto pending = std::make_shared<PendingRequest>(request, weak_from_this());

  SchemeRequest incoming{
      .method = webkit_uri_scheme_request_get_http_method(request)
                    ? webkit_uri_scheme_request_get_http_method(request)
                    : "GET",
      .url = webkit_uri_scheme_request_get_uri(request),
      .headers = headers_of(webkit_uri_scheme_request_get_http_headers(request)),
      .body = {},
  };
  if (GInputStream* body = webkit_uri_scheme_request_get_http_body(request)) {
    incoming.body = read_all(body);
    g_object_unref(body);
  }
  SchemeResponder respond = [pending](SchemeResponse response) {
    if (pending->answered.exchange(true)) return;  // once only
    run_on_main([pending, response = std::move(response)]() mutable {
      if (HostWebView::alive(pending->view)) finish(pending->request, std::move(response));
    });
  };
  handler->second(weak_from_this(), std::move(incoming), std::move(respond));
}

void HostWebView::keep_unanswered(GObjectPtr<WebKitURISchemeRequest> request) {
  unanswered_.push_back(std::move(request));
  // A page that forges calls without end only costs the oldest of its own fetches.
  if (unanswered_.size() > k_max_unanswered) {
    fail(unanswered_.front().get());
    unanswered_.pop_front();
  }
}

// Navigation. WebKitGTK's policy signal does not say which frame navigates, and after a
// switch of web process the view's address only follows the load at its commit. So the
// main frame's navigations are judged where each can be placed:
//  - loads we start ourselves, and link clicks and form submissions that our relay saw
//    in the top-level document just before, here, before they are requested;
//  - redirect hops of the main frame's pending load, here, before they are followed
//    (first the load's own address, when still unjudged: the last unplaced navigation
//    before the engine reported the load's start);
//  - every other main-frame request (script, meta refresh, another frame moving the top
//    page, history) in the web process by the navigation guard, before it leaves; what
//    the guard would hand out comes back here as a message;
//  - as a last line, should the guard be missing, the main frame's first response.
// Child frames load unjudged and hand nothing out: their mail and telephone addresses
// go on to the guard, which drops them. Other addresses that are not http(s) are judged
// when asked for, whatever the frame: that only ever refuses them.
NavigationDecision HostWebView::judge(std::string_view address) {
  if (!settings_.on_navigation) return NavigationDecision::allow;
  auto parsed = url::parse(address);
  // The engine accepts some addresses our parser rejects: refused, never let through
  // undecided.
  if (!parsed) return NavigationDecision::refuse;
  return settings_.on_navigation(*parsed);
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
          webkit_navigation_action_is_redirect(action));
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
        self->main_.refused = self->judge(address) == NavigationDecision::refuse;
        if (!self->main_.refused) self->main_.allowed = address;
      }
      if (!self->main_.refused) return FALSE;  // the engine's own choice: show or download
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;
}

bool HostWebView::decide_action(std::string_view address, bool redirect) {
  // A link click is followed at once by its own navigation, or by none.
  const std::optional<std::string> top_link = std::exchange(main_.top_link, std::nullopt);
  const bool placed = top_link == address || (!redirect && main_.starting_load == address) ||
                      (redirect && main_.provisional);
  auto parsed = url::parse(address);
  // Unplaced, it may be a frame's: the guard refuses it if it is the main frame's.
  if (!parsed) return !placed;
  if (!is_web_scheme(parsed->scheme())) {
    // A frame must not hand out mail or telephone addresses: unless this one is known to
    // be the top-level document's, the guard judges it where the frame is known.
    if (guard::handed_out_scheme(parsed->scheme()) && !placed) return true;
    return judge(address) == NavigationDecision::allow;
  }

  const auto judge_main = [this](std::string_view main_address) {
    const bool allowed = judge(main_address) == NavigationDecision::allow;
    if (allowed) main_.allowed = std::string(main_address);
    return allowed;
  };
  if (!redirect && (main_.starting_load == address || top_link == address)) {
    main_.starting_load.reset();
    return judge_main(address);
  }
  if (redirect && main_.provisional) {
    if (main_.first_address && main_.allowed != main_.first_address &&
        !judge_main(*std::exchange(main_.first_address, std::nullopt))) {
      main_.refused = true;
      return false;
    }
    main_.refused = !judge_main(address);
    return !main_.refused;
  }
  // A frame we cannot place yet: if the main frame's load starts next, it was this one.
  if (!redirect) main_.last_unplaced = std::string(address);
  return true;
}

void HostWebView::on_load_changed(WebKitWebView*, WebKitLoadEvent event, HostWebView* self) {
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      self->main_.provisional = true;
      self->main_.refused = false;
      if (!self->main_.allowed) self->main_.first_address = std::move(self->main_.last_unplaced);
      self->main_.last_unplaced.reset();
      return;
    case WEBKIT_LOAD_COMMITTED:
      self->main_ = MainLoad{};
      if (const gchar* shown = webkit_web_view_get_uri(self->view_)) self->shown_ = shown;
      return;
    case WEBKIT_LOAD_REDIRECTED:
    case WEBKIT_LOAD_FINISHED:
      return;
  }
}

gboolean HostWebView::on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* failing_uri,
                                     GError* error, HostWebView* self) {
  self->main_ = MainLoad{};
  // A navigation the guard refused, or an address the engine cannot show (a mail address
  // with no guard to hand it out): the page stays as it was, with no error page.
  if ((failing_uri && std::string_view(failing_uri) == guard::k_refused_address) ||
      g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI))
    return TRUE;
  return FALSE;  // the engine's own error page, when it shows one
}

gboolean HostWebView::on_user_message(WebKitWebView*, WebKitUserMessage* message,
                                      HostWebView* self) {
  if (std::string_view(webkit_user_message_get_name(message)) != guard::k_hand_out) return FALSE;
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE_STRING)) return TRUE;
  // The guard refused a main-frame navigation that the policy hands out. Judged once
  // more by the handler itself, so only what it hands out ever is, and exactly once:
  // the refused request never reaches this process's own judging.
  (void)self->judge(g_variant_get_string(parameters, nullptr));
  return TRUE;
}

void HostWebView::on_web_process_terminated(WebKitWebView* view,
                                            WebKitWebProcessTerminationReason reason,
                                            HostWebView* self) {
  // WebKit ends a web process that asks to follow a redirect to a file: address. Seen
  // from here that is a main-frame load that was under way when its process crashed:
  // the navigation is refused all the same, and the window shows the site's page it
  // showed before, in a new process. Only once in a while, so that a page that does this
  // as it loads ends on the crash page rather than in a loop.
  const bool loading = self->main_.provisional;
  self->main_ = MainLoad{};
  if (reason != WEBKIT_WEB_PROCESS_CRASHED || !loading || self->shown_.empty()) return;
  const gint64 now = g_get_monotonic_time();
  if (self->last_restore_ && now - *self->last_restore_ < 5 * G_USEC_PER_SEC) return;
  self->last_restore_ = now;
  g_signal_stop_emission_by_name(view, "web-process-terminated");
  self->main_.starting_load = self->shown_;
  webkit_web_view_load_uri(view, self->shown_.c_str());
}

GtkWidget* HostWebView::on_create(WebKitWebView*, WebKitNavigationAction*, HostWebView*) {
  return nullptr;  // window.open and friends open nothing
}

void HostWebView::on_close(WebKitWebView*, HostWebView* self) {
  self->close_page();
}

void HostWebView::close_page() {
  // Only the web view goes; the window stays, empty, until the user closes it.
  run_on_idle([weak = weak_from_this()] {
    if (auto self = weak.lock(); self && self->view_) gtk_widget_destroy(GTK_WIDGET(self->view_));
  });
}

void HostWebView::on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                    HostWebView* self) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!value || !jsc_value_is_object(value)) return;
  const std::string kind = js_string_property(value, "kind");
  if (kind == "close") {
    self->close_page();
  } else if (kind == "top-link") {
    self->main_.top_link = js_string_property(value, "body");
  } else if (kind == "message" && self->settings_.on_message) {
    self->settings_.on_message(self->weak_from_this(),
                               PostedMessage{.body = js_string_property(value, "body"),
                                             .origin = js_string_property(value, "origin"),
                                             .url = js_string_property(value, "url")});
  }
}

gboolean HostWebView::on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                      WebKitHitTestResult*, HostWebView*) {
  return TRUE;  // only connected when the engine's menus are off
}

void HostWebView::on_destroy(GtkWidget* widget, HostWebView* self) {
  g_signal_handlers_disconnect_by_data(self->content_manager_, self);
  g_signal_handlers_disconnect_by_data(widget, self);
  if (self->settings_.drag_drop_handler) {
    g_signal_handlers_disconnect_by_data(self->window_, self);
    gtk_drag_dest_unset(GTK_WIDGET(self->window_));
  }
  self->view_ = nullptr;
  self->unanswered_.clear();
  // Last: this may release the object itself.
  g_object_set_data(G_OBJECT(widget), k_view_key, nullptr);
}

// File drops: the host reports them and answers copy only for drags that carry files.

PhysicalPoint HostWebView::to_view_pixels(gint x, gint y) const {
  gint vx = x, vy = y;
  gtk_widget_translate_coordinates(GTK_WIDGET(window_), GTK_WIDGET(view_), x, y, &vx, &vy);
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(view_));
  return PhysicalPoint{vx * scale, vy * scale};
}

void HostWebView::report_drop(DragDropEvent::Kind kind, std::vector<std::string> paths) {
  if (!settings_.on_drag_drop) return;
  DragDropEvent event{.kind = kind, .paths = std::move(paths), .position = {}};
  if (kind != DragDropEvent::Kind::leave) event.position = to_view_pixels(drag_.x, drag_.y);
  settings_.on_drag_drop(event);
}

gboolean HostWebView::on_drag_motion(GtkWidget* window, GdkDragContext* context, gint x, gint y,
                                     guint time, HostWebView* self) {
  Drag& drag = self->drag_;
  drag.x = x;
  drag.y = y;
  switch (drag.state) {
    case Drag::State::idle:
      // Whether the drag carries files is only known once its data has arrived.
      ++drag.generation;
      drag.state = Drag::State::asking;
      gtk_drag_get_data(window, context, gdk_atom_intern_static_string("text/uri-list"), time);
      break;
    case Drag::State::asking:
      break;
    case Drag::State::files:
      self->report_drop(DragDropEvent::Kind::over, {});
      gdk_drag_status(context, GDK_ACTION_COPY, time);
      break;
    case Drag::State::no_files:
      gdk_drag_status(context, GdkDragAction(0), time);
      break;
  }
  return TRUE;
}

void HostWebView::on_drag_leave(GtkWidget*, GdkDragContext*, guint, HostWebView* self) {
  // GTK also sends a leave just before a drop; decide once the drop had its chance.
  run_on_idle([weak = self->weak_from_this(), generation = self->drag_.generation] {
    auto self = weak.lock();
    if (!self || !self->view_) return;
    Drag& drag = self->drag_;
    if (drag.dropping || drag.generation != generation) return;
    if (drag.state == Drag::State::files) self->report_drop(DragDropEvent::Kind::leave, {});
    drag.state = Drag::State::idle;
  });
}

gboolean HostWebView::on_drag_drop(GtkWidget* window, GdkDragContext* context, gint x, gint y,
                                   guint time, HostWebView* self) {
  Drag& drag = self->drag_;
  drag.x = x;
  drag.y = y;
  if (drag.state != Drag::State::files) {
    gtk_drag_finish(context, FALSE, FALSE, time);
    drag.state = Drag::State::idle;
    return TRUE;
  }
  drag.dropping = true;
  gtk_drag_get_data(window, context, gdk_atom_intern_static_string("text/uri-list"), time);
  return TRUE;
}

void HostWebView::on_drag_data_received(GtkWidget*, GdkDragContext* context, gint, gint,
                                        GtkSelectionData* data, guint, guint time,
                                        HostWebView* self) {
  std::vector<std::string> paths;
  if (gchar** uris = gtk_selection_data_get_uris(data)) {
    for (gchar** uri = uris; *uri; ++uri) {
      if (GCharPtr path{g_filename_from_uri(*uri, nullptr, nullptr)})
        paths.emplace_back(path.get());
    }
    g_strfreev(uris);
  }
  Drag& drag = self->drag_;
  if (drag.dropping) {
    const bool dropped = !paths.empty();
    if (dropped) self->report_drop(DragDropEvent::Kind::drop, std::move(paths));
    gtk_drag_finish(context, dropped, FALSE, time);
    drag.dropping = false;
    drag.state = Drag::State::idle;
    return;
  }
  if (drag.state != Drag::State::asking) return;
  if (paths.empty()) {
    drag.state = Drag::State::no_files;
    gdk_drag_status(context, GdkDragAction(0), time);
  } else {
    drag.state = Drag::State::files;
    self->report_drop(DragDropEvent::Kind::enter, std::move(paths));
    gdk_drag_status(context, GDK_ACTION_COPY, time);
  }
}

}  // namespace moorhaven::webkitgtk

#include "webkitgtk/web_view.hpp"

#include <utility>

#include "gtk/gobject_ptr.hpp"
#include "webkitgtk/main_thread.hpp"

namespace moorhaven::webkitgtk {

using gtk::adopt;
using gtk::connect;
using gtk::GCharPtr;
using gtk::GErrorPtr;
using gtk::GObjectPtr;

namespace {

constexpr const char* k_view_key = "moorhaven-web-view";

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
  if (settings_.start_address) start_load(settings_.start_address->href());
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

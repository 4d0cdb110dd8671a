// Custom scheme requests of one web view: handed to the scheme's handler, answered once,
// on the main thread, whichever thread answers.
#include <atomic>
#include <memory>
#include <string>
#include <utility>

#include "gtk/gobject_ptr.hpp"
#include "webkitgtk/main_thread.hpp"
#include "webkitgtk/web_view.hpp"

namespace moorhaven::webkitgtk {

using gtk::adopt;
using gtk::GObjectPtr;
using gtk::retain;

namespace {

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

void fail(WebKitURISchemeRequest* request) {
  const gtk::GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "no response"));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

void finish(WebKitURISchemeRequest* request, SchemeResponse response) {
  const gtk::GBytesPtr bytes(g_bytes_new(response.body.data(), response.body.size()));
  auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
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

// One request's claim on an answer, shared by the copies of its responder, on any thread.
// A handler that let its responder go without answering (the bridge does so for a call
// with a wrong invoke key) means no answer at all: the view parks the request
// unfinished, so the page's fetch never settles either way.
struct HostWebView::SchemeTicket {
  std::weak_ptr<HostWebView> view;
  SchemeRequests<GObjectPtr<WebKitURISchemeRequest>>::Id id;
  std::atomic<bool> answered = false;

  SchemeTicket(std::weak_ptr<HostWebView> v, decltype(id) i) : view(std::move(v)), id(i) {}
  SchemeTicket(const SchemeTicket&) = delete;
  SchemeTicket& operator=(const SchemeTicket&) = delete;

  ~SchemeTicket() {
    if (answered) return;
    run_on_main([view = view, id = id] {
      auto self = view.lock();
      if (!self || !self->view_) return;
      // A page that forges calls without end only costs the oldest of its own fetches.
      if (auto oldest = self->scheme_requests_.park(id)) fail(oldest->get());
    });
  }

  void answer(SchemeResponse response) {
    if (answered.exchange(true)) return;  // once only
    run_on_main([view = view, id = id, response = std::move(response)]() mutable {
      auto self = view.lock();
      if (!self || !self->view_) return;
      if (auto request = self->scheme_requests_.take(id))
        finish(request->get(), std::move(response));
    });
  }
};

void HostWebView::handle_scheme_request(WebKitURISchemeRequest* request,
                                        const std::string& scheme) {
  auto handler = settings_.custom_schemes.find(scheme);
  if (handler == settings_.custom_schemes.end() || !handler->second) return fail(request);
  auto ticket =
      std::make_shared<SchemeTicket>(weak_from_this(), scheme_requests_.add(retain(request)));

  SchemeRequest incoming{
      .method = webkit_uri_scheme_request_get_http_method(request)
                    ? webkit_uri_scheme_request_get_http_method(request)
                    : "GET",
      .url = webkit_uri_scheme_request_get_uri(request),
      .headers = headers_of(webkit_uri_scheme_request_get_http_headers(request)),
      .body = {},
  };
  if (auto body = adopt(webkit_uri_scheme_request_get_http_body(request)))
    incoming.body = read_all(body.get());
  SchemeResponder respond = [ticket](SchemeResponse response) {
    ticket->answer(std::move(response));
  };
  handler->second(weak_from_this(), std::move(incoming), std::move(respond));
}

}  // namespace moorhaven::webkitgtk

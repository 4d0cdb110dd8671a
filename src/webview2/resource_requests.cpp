// Requests to the custom schemes: read from the engine, handed to the scheme's handler,
// answered on the user-interface thread whenever and from wherever the answer comes.
#include <shlwapi.h>

#include <atomic>
#include <utility>

#include "webview2/await.hpp"
#include "webview2/mapping.hpp"
#include "webview2/web_view.hpp"
#include "win32/ui_thread.hpp"

namespace moorhaven::webview2 {
namespace {

// Returns whatever was read before a failure: a failed GetCurrentHeader skips that header, a
// failed or false MoveNext ends the walk, and a null collection or iterator gives none.
Headers read_headers(ICoreWebView2HttpRequestHeaders* headers) {
  Headers read;
  ComPtr<ICoreWebView2HttpHeadersCollectionIterator> it;
  if (!headers || FAILED(headers->GetIterator(it.put())) || !it) return read;
  BOOL has = FALSE;
  while (SUCCEEDED(it->get_HasCurrentHeader(&has)) && has) {
    LPWSTR name = nullptr;
    LPWSTR value = nullptr;
    if (SUCCEEDED(it->GetCurrentHeader(&name, &value))) {
      read.emplace_back(take_string(name), take_string(value));
    }
    BOOL next = FALSE;
    if (FAILED(it->MoveNext(&next)) || !next) break;
  }
  return read;
}

// Reads 64 KiB at a time until the stream fails, reports S_FALSE or gives zero bytes; a short last
// read is appended before stopping, and an error keeps the bytes read before it.
std::string read_body(IStream* stream) {
  std::string body;
  if (!stream) return body;
  char buffer[64 * 1024];
  for (;;) {
    ULONG got = 0;
    const HRESULT read = stream->Read(buffer, sizeof buffer, &got);
    if (FAILED(read)) break;
    body.append(buffer, got);
    if (read == S_FALSE || got == 0) break;
  }
  return body;
}

SchemeRequest read_request(ICoreWebView2WebResourceRequest* request) {
  SchemeRequest read;
  LPWSTR text = nullptr;
  if (SUCCEEDED(request->get_Uri(&text))) read.url = take_string(text);
  text = nullptr;
  read.method = SUCCEEDED(request->get_Method(&text)) ? take_string(text) : std::string();
  // An empty or unreadable method is taken as GET.
  if (read.method.empty()) read.method = "GET";
  ComPtr<ICoreWebView2HttpRequestHeaders> headers;
  if (SUCCEEDED(request->get_Headers(headers.put()))) read.headers = read_headers(headers.get());
  ComPtr<IStream> content;
  if (SUCCEEDED(request->get_Content(content.put()))) read.body = read_body(content.get());
  return read;
}

// Lives as long as the handler keeps its responder. Let go unanswered, it tells the
// web view, which then keeps the request waiting (SchemeRequests::park).
struct Answer {
  std::weak_ptr<HostWebView> view;
  std::uint64_t id;
  // Atomic because the responder may run on any thread, while the destructor runs wherever the
  // last reference drops.
  std::atomic<bool> answered = false;
  std::function<void(std::weak_ptr<HostWebView>, std::uint64_t)> dropped;

  // An unanswered Answer posts its dropped callback to the user-interface thread with only a weak
  // pointer, so a view already gone is skipped.
  ~Answer() {
    if (answered) return;
    win32::post_to_ui(
        [dropped = std::move(dropped), view = std::move(view), id = id] { dropped(view, id); });
  }
};

}  // namespace

void HostWebView::on_resource_request(ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  if (FAILED(args->get_Request(request.put())) || !request) return;
  SchemeRequest incoming = read_request(request.get());
  const auto address = url::parse(incoming.url);
  const auto scheme = address ? scheme_of_request(*address, settings_.custom_schemes,
                                                  settings_.secure_custom_schemes)
                              : std::nullopt;
  if (!scheme) return;  // not ours: the engine goes on with it
  const SchemeHandler& handler = settings_.custom_schemes.at(*scheme);
  if (!handler) return;
  incoming.url = handler_address(*address, *scheme);

  // The request is stored before the handler runs so an answer given during the call, or later,
  // finds it by id; the retained args let the reply be attached after this event returns.
  const std::uint64_t id =
      requests_.add(Pending{ComPtr<ICoreWebView2WebResourceRequestedEventArgs>::retain(args), {}});
  auto answer = std::make_shared<Answer>();
  answer->view = weak_from_this();
  answer->id = id;
  answer->dropped = [](std::weak_ptr<HostWebView> view, std::uint64_t id) {
    if (auto self = view.lock()) self->park(id);
  };
  // Each copy of respond shares answer, so the last one to go destroys it; if none was ever
  // called, ~Answer parks the request.
  SchemeResponder respond = [answer](SchemeResponse response) {
    // exchange makes the first call, from any thread, the only one that answers.
    if (answer->answered.exchange(true)) return;  // once only
    // On this thread the answer arrives during the handler call and lands in immediate_; from
    // elsewhere it is posted and reaches answer later, when answering_ has been reset.
    if (win32::on_ui_thread()) {
      if (auto self = answer->view.lock()) self->answer(answer->id, std::move(response));
      return;
    }
    win32::post_to_ui(
        [view = answer->view, id = answer->id, response = std::move(response)]() mutable {
          if (auto self = view.lock()) self->answer(id, std::move(response));
        });
  };

  // answering_ marks the synchronous window: an answer with this id given before the handler
  // returns is kept rather than completed, so it goes straight into the args with no deferral.
  answering_ = id;
  immediate_.reset();
  handler(weak_from_this(), std::move(incoming), std::move(respond));
  answering_ = 0;
  if (immediate_) {
    answer_now(args, *std::exchange(immediate_, std::nullopt));
    requests_.take(id);
    return;
  }
  // The answer comes later, perhaps from another thread: the engine waits for it.
  Pending* pending = requests_.find(id);
  if (!pending) return;
  // A deferral keeps the engine waiting after this event returns; without one the request leaves
  // the table and gets a 500 at once, so a later answer finds nothing.
  if (FAILED(args->GetDeferral(pending->deferral.put())) || !pending->deferral) {
    requests_.take(id);
    answer_now(args, SchemeResponse{.status = 500, .headers = {}, .body = {}});
  }
}

void HostWebView::answer(std::uint64_t id, SchemeResponse response) {
  if (id == answering_) {
    immediate_ = std::move(response);
    return;
  }
  // Nothing left when the web view was taken down since.
  if (auto pending = requests_.take(id)) complete(*pending, response);
}

// Attaches the response, then completes the deferral when one was taken.
void HostWebView::complete(Pending& pending, const SchemeResponse& response) {
  answer_now(pending.args.get(), response);
  if (pending.deferral) succeeded(pending.deferral->Complete(), "completing a deferral");
}

void HostWebView::answer_now(ICoreWebView2WebResourceRequestedEventArgs* args,
                             const SchemeResponse& response) {
  // With no environment no response object can be made, so the request gets none.
  if (!environment_) return;
  // SHCreateMemStream copies the bytes, so the body need not outlive this call.
  ComPtr<IStream> body;
  *body.put() = SHCreateMemStream(reinterpret_cast<const BYTE*>(response.body.data()),
                                  static_cast<UINT>(response.body.size()));
  // A failed conversion sends an empty reason or header block instead of dropping the reply.
  const auto reason = win32::to_wide(reason_phrase(response.status));
  const auto headers = win32::to_wide(response_header_block(response.headers));
  ComPtr<ICoreWebView2WebResourceResponse> reply;
  const HRESULT made = environment_->CreateWebResourceResponse(
      body.get(), response.status, reason ? reason->c_str() : L"", headers ? headers->c_str() : L"",
      reply.put());
  if (!succeeded(made, "CreateWebResourceResponse") || !reply) return;
  succeeded(args->put_Response(reply.get()), "put_Response");
}

// requests_.park decides which request, if any, is given up; the one it hands back is answered
// with status 500.
void HostWebView::park(std::uint64_t id) {
  if (auto oldest = requests_.park(id)) {
    complete(*oldest, SchemeResponse{.status = 500, .headers = {}, .body = {}});
  }
}

}  // namespace moorhaven::webview2

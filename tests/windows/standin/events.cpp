// The objects that the stand-in's events hand to the program: event arguments, requests,
// responses, their headers and deferrals.
#include <shlwapi.h>

#include <algorithm>
#include <cwctype>

#include "engine.hpp"

namespace standin {
namespace {

// Compares two names case-insensitively, one wide character at a time through towlower, as header
// names are matched. Strings of different length never match, so "Content-Type" matches
// "content-type" but not "Content-Type ".
bool same_name(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

// Walks its own copy of a list of headers. at_ indexes the current header and only moves forward,
// so headers added to a collection after the iterator was made never show up in it.
class HeaderIterator final : public Object<ICoreWebView2HttpHeadersCollectionIterator> {
 public:
  explicit HeaderIterator(Headers headers) : headers_(std::move(headers)) {}
  HRESULT STDMETHODCALLTYPE GetCurrentHeader(LPWSTR* name, LPWSTR* value) override {
    // Past the end there is no current header, and name and value are left unwritten.
    if (at_ >= headers_.size()) return HRESULT_FROM_WIN32(ERROR_INVALID_INDEX);
    *name = co_string(headers_[at_].first);
    *value = co_string(headers_[at_].second);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_HasCurrentHeader(BOOL* has) override {
    return hand_out(at_ < headers_.size(), has);
  }
  HRESULT STDMETHODCALLTYPE MoveNext(BOOL* has) override {
    // MoveNext stops at the end. With two headers, calls from at_ 0 answer TRUE and then FALSE,
    // and any further call keeps answering FALSE with at_ at 2.
    if (at_ < headers_.size()) ++at_;
    *has = at_ < headers_.size();
    return S_OK;
  }

 private:
  Headers headers_;
  std::size_t at_ = 0;
};

// Collects every header whose name matches, keeping their order and any duplicates. A null name
// matches nothing and gives an empty list.
Headers headers_named(const Headers& headers, LPCWSTR name) {
  Headers found;
  for (const auto& header : headers) {
    if (name != nullptr && same_name(header.first, name)) found.push_back(header);
  }
  return found;
}

// What the request's and the response's header collections answer alike.
template <class I>
class HeaderCollection : public Object<I> {
 public:
  // Answers only the first header whose name matches; with two "Set-Cookie" entries, only
  // GetHeaders reaches the second. value is cleared first, so a not-found result leaves it null.
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override {
    if (name == nullptr || value == nullptr) return E_INVALIDARG;
    *value = nullptr;
    for (const auto& [n, v] : headers) {
      if (same_name(n, name)) return hand_out(v, value);
    }
    return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
  }
  // The iterator gets copies of the matching headers as they stand at the time of this call.
  HRESULT STDMETHODCALLTYPE GetHeaders(LPCWSTR name,
                                       ICoreWebView2HttpHeadersCollectionIterator** out) override {
    *out = new HeaderIterator(headers_named(headers, name));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* value) override {
    // Builds the same filtered copy that GetHeaders would iterate and reports whether it has any
    // entries.
    return hand_out(!headers_named(headers, name).empty(), value);
  }
  HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator** out) override {
    *out = new HeaderIterator(headers);
    return S_OK;
  }

  // Name and value pairs in insertion order. Response's constructor and AppendHeader write into
  // this list directly.
  Headers headers;
};

class RequestHeaders final : public HeaderCollection<ICoreWebView2HttpRequestHeaders> {
 public:
  // The request's headers come only from the scripted request, and this class adds no way to
  // change them.
  explicit RequestHeaders(Headers scripted) { headers = std::move(scripted); }
};

class ResponseHeaders final : public HeaderCollection<ICoreWebView2HttpResponseHeaders> {
 public:
  HRESULT STDMETHODCALLTYPE AppendHeader(LPCWSTR name, LPCWSTR value) override {
    // The call is logged and its configured result decides whether the header is kept, so a
    // configured failure leaves the list unchanged. A null name or value is logged but not stored.
    const HRESULT result =
        call("ICoreWebView2HttpResponseHeaders.AppendHeader", quote(name) + " " + quote(value));
    if (SUCCEEDED(result) && name != nullptr && value != nullptr) headers.emplace_back(name, value);
    return result;
  }
};

class Response final : public Object<ICoreWebView2WebResourceResponse> {
 public:
  // A null reason becomes an empty phrase. A null header text gives an empty collection.
  Response(IStream* content, int status, LPCWSTR reason, LPCWSTR headers)
      : content_(Ref<IStream>::borrow(content)),
        status_(status),
        reason_(reason ? reason : L""),
        headers_(new ResponseHeaders) {
    // The raw header text: "Name: value" lines delimited by newlines (CRLF or LF).
    std::wstring_view rest = headers ? headers : L"";
    // Example: "A: 1\r\nB:2\nC" yields A with "1" and B with "2"; "C" has no colon and is dropped.
    while (!rest.empty()) {
      const std::size_t end = rest.find(L'\n');
      std::wstring_view line = rest.substr(0, end);
      // When no newline remains, the rest is taken as the last line and the loop ends.
      rest = end == std::wstring_view::npos ? std::wstring_view{} : rest.substr(end + 1);
      // Strips the carriage return of a CRLF ending, so LF and CRLF text parse alike.
      if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
      const std::size_t colon = line.find(L':');
      // Lines without a colon, blank ones included, are skipped.
      if (colon == std::wstring_view::npos) continue;
      // Only leading spaces are trimmed from the value. Tabs and trailing spaces stay, and the
      // name is kept exactly as written.
      std::wstring_view value = line.substr(colon + 1);
      while (!value.empty() && value.front() == L' ') value.remove_prefix(1);
      headers_->headers.emplace_back(line.substr(0, colon), value);
    }
  }
  // Null when the response was made without a stream.
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override {
    return hand_out(content_, content);
  }
  HRESULT STDMETHODCALLTYPE put_Content(IStream* content) override {
    // The stream is replaced before the call is logged, so it changes even when the configured
    // result is a failure.
    content_ = Ref<IStream>::borrow(content);
    return call("ICoreWebView2WebResourceResponse.put_Content", content ? "stream" : "null");
  }
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders** headers) override {
    return hand_out(headers_, headers);
  }
  HRESULT STDMETHODCALLTYPE get_StatusCode(int* status) override {
    return hand_out(status_, status);
  }
  HRESULT STDMETHODCALLTYPE put_StatusCode(int status) override {
    return keep("ICoreWebView2WebResourceResponse.put_StatusCode", status_, status);
  }
  HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* reason) override {
    return hand_out(reason_, reason);
  }
  HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR reason) override {
    return keep("ICoreWebView2WebResourceResponse.put_ReasonPhrase", reason_, reason);
  }

 private:
  Ref<IStream> content_;
  int status_;
  std::wstring reason_;
  Ref<ResponseHeaders> headers_;
};

class Request final : public Object<ICoreWebView2WebResourceRequest> {
 public:
  // Copies the scripted request. A non-empty body becomes a memory stream; an empty body leaves
  // content_ null, so get_Content hands out null.
  explicit Request(const ScriptedRequest& scripted)
      : scripted_(scripted), headers_(new RequestHeaders(scripted.headers)) {
    if (!scripted.body.empty()) {
      // SHCreateMemStream copies the bytes, so the stream does not depend on the scripted body
      // afterwards.
      content_ = Ref<IStream>(SHCreateMemStream(reinterpret_cast<const BYTE*>(scripted.body.data()),
                                                static_cast<UINT>(scripted.body.size())));
    }
  }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return hand_out(scripted_.uri, uri); }
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) override {
    return hand_out(scripted_.method, method);
  }
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override {
    return hand_out(content_, content);
  }
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** headers) override {
    return hand_out(headers_, headers);
  }

 private:
  // Held by value, so the URI and method are answered even after the caller's request object is
  // gone.
  ScriptedRequest scripted_;
  Ref<RequestHeaders> headers_;
  Ref<IStream> content_;
};

// Wraps a callback that runs at most once.
class Deferral final : public Object<ICoreWebView2Deferral> {
 public:
  explicit Deferral(std::function<void()> completed) : completed_(std::move(completed)) {}
  HRESULT STDMETHODCALLTYPE Complete() override {
    // A configured failure returns before the callback runs and leaves it in place, so a later
    // Complete can still succeed.
    const HRESULT result = call("ICoreWebView2Deferral.Complete");
    if (FAILED(result)) return result;
    // After one successful Complete, completed_ is empty and every further call gets E_UNEXPECTED
    // without logging a second completion.
    if (!completed_) return E_UNEXPECTED;  // completed twice
    // The callback is moved out and cleared before it runs, so a Complete made from inside it sees
    // the deferral as already done.
    auto completed = std::move(completed_);
    completed_ = nullptr;
    completed();
    return S_OK;
  }

 private:
  std::function<void()> completed_;
};

// completed_ tells the engine that the answer is ready. It runs either directly from
// handlers_returned or, after a deferral, from work posted by Complete.
class ResourceArgs final : public Object<ICoreWebView2WebResourceRequestedEventArgs> {
 public:
  ResourceArgs(const ScriptedRequest& scripted, std::function<void()> completed)
      : request_(new Request(scripted)), completed_(std::move(completed)) {}
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override {
    return hand_out(request_, request);
  }
  HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** response) override {
    return hand_out(response_, response);
  }
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override {
    const HRESULT result = call("ICoreWebView2WebResourceRequestedEventArgs.put_Response",
                                response ? "response" : "null");
    // The response is replaced only when the configured result succeeds. A null response is
    // accepted and clears any earlier one.
    if (SUCCEEDED(result)) response_ = Ref<ICoreWebView2WebResourceResponse>::borrow(response);
    return result;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override {
    const HRESULT result = call("ICoreWebView2WebResourceRequestedEventArgs.GetDeferral");
    // A failed GetDeferral leaves deferred_ false, so the answer is still given as soon as the
    // handlers return.
    if (FAILED(result)) return result;
    deferred_ = true;
    // The engine answers the page once the deferral completes, on its own thread.
    auto completed = completed_;
    *deferral = new Deferral([completed] { post(completed); });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) override {
    // Every request reports the fetch context, whatever the scripted request was.
    return hand_out(COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FETCH, context);
  }

  // Called by the engine once the handlers have run: without a deferral the answer is
  // whatever response was set by then.
  void handlers_returned() {
    // Without a deferral the callback runs synchronously here. With one, this does nothing and the
    // deferral's Complete posts the callback later.
    if (!deferred_) completed_();
  }

 private:
  Ref<Request> request_;
  Ref<ICoreWebView2WebResourceResponse> response_;
  std::function<void()> completed_;
  // Set by a successful GetDeferral and never cleared.
  bool deferred_ = false;
};

class NavigationArgs final : public Object<ICoreWebView2NavigationStartingEventArgs> {
 public:
  explicit NavigationArgs(Announcement announcement) : a_(std::move(announcement)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return hand_out(a_.uri, uri); }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override {
    // What a failed call leaves in its out value is not to be trusted: here it claims a
    // gesture, so that a caller who reads it anyway is seen to.
    if (fails("get_IsUserInitiated")) return hand_out(TRUE, value), E_FAIL;
    return hand_out(a_.user_initiated, value);
  }
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) override {
    // Unlike get_IsUserInitiated, these failing getters leave the out value untouched.
    if (fails("get_IsRedirected")) return E_FAIL;
    return hand_out(a_.redirected, value);
  }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override { return hand_out(cancel_, cancel); }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override {
    // The call is logged before the scripted failure is checked. A scripted failure returns E_FAIL
    // without storing the flag, so get_Cancel keeps answering FALSE. Otherwise the configured
    // result decides.
    const HRESULT result =
        call("ICoreWebView2NavigationStartingEventArgs.put_Cancel", bool_text(cancel));
    if (fails("put_Cancel")) return E_FAIL;  // the navigation goes ahead
    if (SUCCEEDED(result)) cancel_ = cancel;
    return result;
  }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override {
    if (fails("get_NavigationId")) return E_FAIL;
    return hand_out(a_.id, id);
  }

 private:
  // Exact, case-sensitive match of a short method name such as "put_Cancel" against the scripted
  // list.
  bool fails(std::string_view method) const {
    return std::find(a_.failing.begin(), a_.failing.end(), method) != a_.failing.end();
  }
  Announcement a_;
  BOOL cancel_ = FALSE;
};

class MessageArgs final : public Object<ICoreWebView2WebMessageReceivedEventArgs> {
 public:
  MessageArgs(std::wstring source, std::wstring text)
      : source_(std::move(source)), text_(std::move(text)) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* value) override { return hand_out(source_, value); }
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* value) override {
    // Gives the text as a JSON string literal: quote escapes its UTF-8 form, so a"b comes back as
    // "a\"b".
    return hand_out(to_wide(quote(text_)), value);
  }
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* value) override {
    // Hands out the raw text with S_OK, since every scripted message is a string.
    return hand_out(text_, value);
  }

 private:
  std::wstring source_;
  std::wstring text_;
};

class NewWindowArgs final : public Object<ICoreWebView2NewWindowRequestedEventArgs> {
 public:
  explicit NewWindowArgs(std::wstring uri) : uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return hand_out(uri_, uri); }
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* window) override {
    // The window is stored before the call is logged, so it is kept even when the configured
    // result fails.
    new_window_ = Ref<ICoreWebView2>::borrow(window);
    return call("ICoreWebView2NewWindowRequestedEventArgs.put_NewWindow",
                window ? "web view" : "null");
  }
  HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** window) override {
    return hand_out(new_window_, window);
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override {
    return keep("ICoreWebView2NewWindowRequestedEventArgs.put_Handled", handled_, handled);
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override {
    return hand_out(handled_, handled);
  }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override {
    // Every new-window request reports itself as user-initiated.
    return hand_out(TRUE, value);
  }

 private:
  std::wstring uri_;
  Ref<ICoreWebView2> new_window_;
  BOOL handled_ = FALSE;
};

// Reads in 4096-byte chunks from the stream's current position. It stops on a failure, on S_FALSE
// or on a zero-byte read, and still keeps any bytes that the last read returned.
std::string read_all(IStream* stream) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    ULONG read = 0;
    const HRESULT result = stream->Read(buffer, sizeof buffer, &read);
    bytes.append(buffer, read);
    if (FAILED(result) || result == S_FALSE || read == 0) return bytes;
  }
}

}  // namespace

ICoreWebView2WebResourceResponse* make_response(IStream* content, int status, LPCWSTR reason,
                                                LPCWSTR headers) {
  return new Response(content, status, reason, headers);
}

// Builds one line of text, such as 200 "OK" headers ["A: 1"] body 2 "hi". A null response gives an
// empty string.
std::string describe_response(ICoreWebView2WebResourceResponse* response) {
  if (response == nullptr) return {};
  int status = 0;
  response->get_StatusCode(&status);
  LPWSTR reason = nullptr;
  response->get_ReasonPhrase(&reason);
  std::string text = std::to_string(status) + " " + quote(reason);
  CoTaskMemFree(reason);
  Ref<ICoreWebView2HttpResponseHeaders> headers;
  response->get_Headers(headers.put());
  Ref<ICoreWebView2HttpHeadersCollectionIterator> iterator;
  headers->GetIterator(iterator.put());
  std::string listed;
  // HasCurrentHeader is checked before each header is read, and MoveNext runs after it.
  for (BOOL has = FALSE; SUCCEEDED(iterator->get_HasCurrentHeader(&has)) && has;
       iterator->MoveNext(&has)) {
    LPWSTR name = nullptr, value = nullptr;
    iterator->GetCurrentHeader(&name, &value);
    if (!listed.empty()) listed += ',';
    listed += quote(std::wstring(name) + L": " + value);
    CoTaskMemFree(name);
    CoTaskMemFree(value);
  }
  text += " headers [" + listed + "]";
  Ref<IStream> content;
  // The body is read from the stream's current position and advances it, so a second description
  // of the same response can show a shorter body.
  response->get_Content(content.put());
  const std::string body = content ? read_all(content.get()) : std::string();
  return text + " body " + std::to_string(body.size()) + " " + quote(body);
}

ICoreWebView2NavigationStartingEventArgs* make_navigation_args(const Announcement& announcement) {
  return new NavigationArgs(announcement);
}

ICoreWebView2WebMessageReceivedEventArgs* make_message_args(const std::wstring& source,
                                                            const std::wstring& text) {
  return new MessageArgs(source, text);
}

ICoreWebView2NewWindowRequestedEventArgs* make_new_window_args(const std::wstring& uri) {
  return new NewWindowArgs(uri);
}

// completed runs once the response is final: either when the handlers return without a deferral,
// or after the deferral completes.
ICoreWebView2WebResourceRequestedEventArgs* make_resource_args(const ScriptedRequest& request,
                                                               std::function<void()> completed) {
  return new ResourceArgs(request, std::move(completed));
}

void handlers_returned(ICoreWebView2WebResourceRequestedEventArgs* args) {
  // args must have come from make_resource_args, since the cast assumes a ResourceArgs.
  static_cast<ResourceArgs*>(args)->handlers_returned();
}

}  // namespace standin

// The stand-in's web view, its settings and its profile.
#include <algorithm>
#include <cwctype>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine.hpp"

namespace standin {
namespace {

// Settings keep their values (starting at the engine's defaults); the program's changes
// are logged under the interface version that declares them.
class Settings final : public Object<ICoreWebView2Settings9> {
 public:
// Each setting gets a field holding the engine's default, a getter that hands out that field
// unlogged, and a setter logged under the interface version named first. The field changes only
// when the logged call succeeds, so a setter the scenario makes fail leaves the getter still
// reporting the old value.
#define STANDIN_BOOL_SETTING(Interface, Name, initial)                       \
  BOOL Name##_ = initial;                                                    \
  HRESULT STDMETHODCALLTYPE get_##Name(BOOL* value) override {               \
    return hand_out(Name##_, value);                                         \
  }                                                                          \
  HRESULT STDMETHODCALLTYPE put_##Name(BOOL value) override {                \
    const HRESULT result = call(#Interface ".put_" #Name, bool_text(value)); \
    if (SUCCEEDED(result)) Name##_ = value;                                  \
    return result;                                                           \
  }
  STANDIN_BOOL_SETTING(ICoreWebView2Settings, IsScriptEnabled, TRUE)
  STANDIN_BOOL_SETTING(ICoreWebView2Settings, IsWebMessageEnabled, TRUE)
  STANDIN_BOOL_SETTING(ICoreWebView2Settings, AreDefaultScriptDialogsEnabled, TRUE)
  STANDIN_BOOL_SETTING(ICoreWebView2Settings, IsStatusBarEnabled, TRUE)
  STANDIN_BOOL_SETTING(ICoreWebView2Settings, AreDevToolsEnabled, TRUE)
  STANDIN_BOOL_SETTING(ICoreWebView2Settings, AreDefaultContextMenusEnabled, TRUE)
  STANDIN_BOOL_SETTING(ICoreWebView2Settings, AreHostObjectsAllowed, TRUE)
  STANDIN_BOOL_SETTING(ICoreWebView2Settings, IsZoomControlEnabled, TRUE)
  STANDIN_BOOL_SETTING(ICoreWebView2Settings, IsBuiltInErrorPageEnabled, TRUE)
  STANDIN_BOOL_SETTING(ICoreWebView2Settings3, AreBrowserAcceleratorKeysEnabled, TRUE)
  STANDIN_BOOL_SETTING(ICoreWebView2Settings4, IsPasswordAutosaveEnabled, FALSE)
  STANDIN_BOOL_SETTING(ICoreWebView2Settings4, IsGeneralAutofillEnabled, TRUE)
  STANDIN_BOOL_SETTING(ICoreWebView2Settings5, IsPinchZoomEnabled, TRUE)
  STANDIN_BOOL_SETTING(ICoreWebView2Settings6, IsSwipeNavigationEnabled, TRUE)
  STANDIN_BOOL_SETTING(ICoreWebView2Settings8, IsReputationCheckingRequired, TRUE)
  STANDIN_BOOL_SETTING(ICoreWebView2Settings9, IsNonClientRegionSupportEnabled, FALSE)
#undef STANDIN_BOOL_SETTING

  HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR value) override {
    // Unlike the BOOL settings, nothing is stored here: the call is logged and answered as
    // configured, and get_UserAgent keeps answering its fixed text.
    return call("ICoreWebView2Settings2.put_UserAgent", quote(value));
  }
  // Not logged and never failed; hand_out copies the text with co_string, so each caller receives
  // its own string to free.
  HRESULT STDMETHODCALLTYPE get_UserAgent(LPWSTR* value) override {
    return hand_out(L"Mozilla/5.0 (Windows NT 10.0; Win64; x64) Edg/131.0.0.0", value);
  }
};

// Keeps only the preferred color scheme, starting at AUTO. As with the settings, a failed put
// leaves the stored value unchanged.
class Profile final : public Object<ICoreWebView2Profile> {
 public:
  HRESULT STDMETHODCALLTYPE
  put_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME value) override {
    const HRESULT result =
        call("ICoreWebView2Profile.put_PreferredColorScheme", std::to_string(value));
    if (SUCCEEDED(result)) scheme_ = value;
    return result;
  }
  HRESULT STDMETHODCALLTYPE
  get_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME* value) override {
    return hand_out(scheme_, value);
  }

 private:
  COREWEBVIEW2_PREFERRED_COLOR_SCHEME scheme_ = COREWEBVIEW2_PREFERRED_COLOR_SCHEME_AUTO;
};

// The engine's filter patterns: '*' stands for any run of characters, '?' for one.
bool wildcard_match(std::wstring_view pattern, std::wstring_view text) {
  // Greedy matching that backtracks to the last '*'. Worked example, pattern "a*c" with text
  // "abc": 'a' matches, the '*' is remembered with resume 1, 'c' fails against 'b', the star then
  // absorbs 'b' (t = 2), and 'c' matches. The pattern is used up, so the result is true. Other
  // characters are compared exactly, case included.
  std::size_t p = 0, t = 0, star = std::wstring_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == text[t])) {
      ++p, ++t;
    } else if (p < pattern.size() && pattern[p] == L'*') {
      // The position after the star and the current text index are saved, so the star first tries
      // to match nothing.
      star = p++, resume = t;
    } else if (star != std::wstring_view::npos) {
      // A mismatch after a star retries with the star taking one more character. Only the latest
      // star is revisited.
      p = star + 1, t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  // Trailing stars match the empty rest, so "a*" matches "a". Any other pattern left over means
  // the text ran out first.
  return p == pattern.size();
}

// How long a deferred request may stay unanswered before the scenario goes on.
constexpr UINT k_answer_wait_ms = 3000;

}  // namespace

// The new object starts with one reference, which WebView's Ref member adopts.
ICoreWebView2Settings9* make_settings() {
  return new Settings;
}
ICoreWebView2Profile* make_profile() {
  return new Profile;
}

// The environment is borrowed, so it gets a reference of its own. Settings and profile adopt the
// single reference their factories return.
WebView::WebView(ICoreWebView2Environment* environment)
    : environment_(Ref<ICoreWebView2Environment>::borrow(environment)),
      settings_(make_settings()),
      profile_(make_profile()) {}

// A configured failure returns before anything is handed out, so the out pointer is left as the
// caller passed it. On success the caller gets its own reference.
HRESULT WebView::get_Settings(ICoreWebView2Settings** settings) {
  const HRESULT result = call("ICoreWebView2.get_Settings");
  if (FAILED(result)) return result;
  return hand_out(settings_, settings);
}

HRESULT WebView::get_Profile(ICoreWebView2Profile** profile) {
  const HRESULT result = call("ICoreWebView2_13.get_Profile");
  if (FAILED(result)) return result;
  return hand_out(profile_, profile);
}

HRESULT WebView::get_Environment(ICoreWebView2Environment** environment) {
  hand_out(environment_, environment);
  return call("ICoreWebView2_2.get_Environment");
}

// Neither logged nor failable. source_ is set only by raise_navigation, after an announcement that
// no handler cancelled or stopped.
HRESULT WebView::get_Source(LPWSTR* uri) {
  return hand_out(source_, uri);
}

// The call is logged before the null check, so a null address appears in the log as null and then
// gets E_INVALIDARG.
HRESULT WebView::Navigate(LPCWSTR uri) {
  const HRESULT result = call("ICoreWebView2.Navigate", quote(uri));
  if (FAILED(result) || uri == nullptr) return FAILED(result) ? result : E_INVALIDARG;
  const std::wstring address = uri;
  // The extra reference keeps this web view alive for the posted work, even if the program
  // releases it first.
  Ref<WebView> self = Ref<WebView>::borrow(this);
  // As the engine does: the navigation starts after the call has returned.
  post([self, address] {
    ScriptedNavigation navigation;
    navigation.uri = address;
    // A navigation the program started is announced as not user-initiated.
    navigation.user_initiated = false;
    self->raise_navigation(navigation);
    // The scenario starts after the first Navigate's announcement, even if that navigation was
    // cancelled. Later Navigate calls only announce.
    if (!self->started_) {
      self->started_ = true;
      play_scenario(*self.get());
    }
  });
  return S_OK;
}

// A configured failure is returned before the handler and token are checked. Tokens come from a
// per-view counter and never repeat. Each handler is held by its own reference until it is
// removed.
HRESULT WebView::add_handler(const char* method, const char* event, IUnknown* handler,
                             EventRegistrationToken* token) {
  const HRESULT result = call(method, handler ? "handler" : "null");
  if (FAILED(result)) return result;
  if (handler == nullptr || token == nullptr) return E_POINTER;
  token->value = next_token_++;
  registrations_.push_back({event, token->value, Ref<IUnknown>::borrow(handler)});
  return S_OK;
}

// The registration is removed whatever the configured result is, and that result is returned.
HRESULT WebView::remove_handler(const char* method, EventRegistrationToken token) {
  const HRESULT result = call(method, std::to_string(token.value));
  // A token removes only the registration it was given for, on the same event.
  const std::string_view name(method);
  // 7 is the length of "remove_". For example, "ICoreWebView2.remove_NavigationStarting" yields
  // the event "NavigationStarting".
  const std::string event(name.substr(name.find("remove_") + 7));
  if (std::erase_if(registrations_, [&](const Registration& r) {
        return r.token == token.value && r.event == event;
      }) == 0) {
    log_line("event remove_" + event + " " + std::to_string(token.value) +
             " matches no registration");
  }
  return result;
}

// Registrations are listed in the order they were added, for example "NavigationStarting 1,
// WebMessageReceived 3".
void WebView::log_registrations() const {
  std::string left;
  for (const Registration& r : registrations_) {
    left += (left.empty() ? "" : ", ") + r.event + " " + std::to_string(r.token);
  }
  log_line("event handlers left at close: " + (left.empty() ? "none" : left));
}

// The caller gets a snapshot with its own references. A handler that removes registrations while
// being invoked therefore neither disturbs the loop nor frees a handler that is still running. The
// cast relies on each event name being registered with its matching handler type.
template <class Handler>
std::vector<Ref<Handler>> WebView::handlers(const char* event) const {
  std::vector<Ref<Handler>> found;
  for (const Registration& r : registrations_) {
    if (r.event == event)
      found.push_back(Ref<Handler>::borrow(static_cast<Handler*>(r.handler.get())));
  }
  return found;
}

HRESULT WebView::AddWebResourceRequestedFilter(const LPCWSTR uri,
                                               const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  const HRESULT result = call("ICoreWebView2.AddWebResourceRequestedFilter",
                              quote(uri) + " " + std::to_string(context));
  // Only the address pattern is kept; filtered() ignores the context, so any stored pattern can
  // match any request.
  if (SUCCEEDED(result) && uri != nullptr) filters_.push_back(uri);
  return result;
}

HRESULT WebView::AddWebResourceRequestedFilterWithRequestSourceKinds(
    LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
    COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds) {
  const HRESULT result =
      call("ICoreWebView2_22.AddWebResourceRequestedFilterWithRequestSourceKinds",
           quote(uri) + " " + std::to_string(context) + " " +
               std::to_string(static_cast<unsigned>(kinds)));
  if (SUCCEEDED(result) && uri != nullptr) filters_.push_back(uri);
  return result;
}

HRESULT WebView::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* h) {
  const char* method = "ICoreWebView2.AddScriptToExecuteOnDocumentCreated";
  const HRESULT result = call(method, quote(script));
  if (FAILED(result)) return result;
  if (script == nullptr) return E_INVALIDARG;
  scripts_.push_back(script);
  // Ids count from 1 in the order scripts were added; the third script gets "3". The completion is
  // posted, so it arrives after this call returns.
  const std::wstring id = std::to_wstring(scripts_.size());
  auto owned = Ref<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>::borrow(h);
  if (owned) post([owned, id] { owned->Invoke(S_OK, id.c_str()); });
  return S_OK;
}

HRESULT WebView::ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* h) {
  const HRESULT result = call("ICoreWebView2.ExecuteScript", quote(script));
  if (FAILED(result)) return result;
  auto owned = Ref<ICoreWebView2ExecuteScriptCompletedHandler>::borrow(h);
  // Every script completes with the JSON result null.
  if (owned) post([owned] { owned->Invoke(S_OK, L"null"); });
  return S_OK;
}

// Scripts are searched in the order they were added, and the first one whose text between "const
// key = " and the next ';' parses as a JSON string wins. If no script does, the key is empty.
std::wstring WebView::invoke_key() const {
  // `const key = <JavaScript string literal>;`, a literal that JSON reads too.
  static constexpr std::wstring_view k_start = L"const key = ";
  for (const std::wstring& script : scripts_) {
    const std::size_t at = script.find(k_start);
    if (at == std::wstring::npos) continue;
    const std::size_t from = at + k_start.size();
    const std::size_t end = script.find(L';', from);
    if (end == std::wstring::npos) continue;
    const auto literal = nlohmann::json::parse(to_utf8(script.substr(from, end - from)), nullptr,
                                               /*allow_exceptions=*/false);
    if (literal.is_string()) return to_wide(literal.get<std::string>());
  }
  return {};
}

bool WebView::filtered(const std::wstring& uri) const {
  return std::any_of(filters_.begin(), filters_.end(),
                     [&](const std::wstring& filter) { return wildcard_match(filter, uri); });
}

// stopped_ is set even when the call is made to fail. raise_navigation clears it before running
// handlers, so only a Stop made during an announcement ends that navigation.
HRESULT WebView::Stop() {
  stopped_ = true;
  return call("ICoreWebView2.Stop");
}

// One navigation id covers the first announcement and all its redirects. With two redirects, hops
// 0, 1 and 2 announce the address, then redirects[0], then redirects[1]. Each hop that goes on
// moves source_, and the loop returns at hop 2.
void WebView::raise_navigation(const ScriptedNavigation& navigation) {
  Announcement announcement{navigation.uri, navigation.user_initiated, false, next_navigation_id_++,
                            navigation.failing};
  for (std::size_t hop = 0;; ++hop) {
    // Each announcement gets fresh arguments, so a Cancel set on one hop does not carry over to
    // the next.
    Ref<ICoreWebView2NavigationStartingEventArgs> args(make_navigation_args(announcement));
    stopped_ = false;
    for (const auto& handler :
         handlers<ICoreWebView2NavigationStartingEventHandler>("NavigationStarting")) {
      handler->Invoke(this, args.get());
    }
    BOOL cancel = FALSE;
    args->get_Cancel(&cancel);
    log_line("event NavigationStarting " + quote(announcement.uri) + " id " +
             std::to_string(announcement.id) + " user " + bool_text(announcement.user_initiated) +
             " redirect " + bool_text(announcement.redirected) + " cancel " + bool_text(cancel) +
             (stopped_ ? " stopped" : ""));
    // A cancel, a Stop during the handlers, or a closed view ends the navigation before source_
    // moves.
    if (cancel || stopped_ || closed) return;
    source_ = announcement.uri;
    if (hop == navigation.redirects.size()) return;
    announcement.uri = navigation.redirects[hop];
    announcement.user_initiated = navigation.redirect_user_initiated;
    announcement.redirected = true;
  }
}

void WebView::raise_web_resource_requested(const ScriptedRequest& request,
                                           std::function<void()> done) {
  const std::string described =
      "event WebResourceRequested " + quote(request.method) + " " + quote(request.uri);
  // An unfiltered request calls done at once, so the scenario moves to its next step without a
  // handler running.
  if (!filtered(request.uri)) {
    log_line(described + " matches no filter");
    return done();
  }
  // Logs the response once the program has answered, at once or when its deferral
  // completes; a program that never answers is logged as such after a while.
  auto args = std::make_shared<Ref<ICoreWebView2WebResourceRequestedEventArgs>>();
  // Shared by finish and the timeout: whichever runs first logs the outcome and calls done, and
  // the other returns. done therefore runs exactly once.
  auto answered = std::make_shared<bool>(false);
  // finish is built before the arguments exist and is handed into them, which is why args is
  // shared through a pointer that is filled in afterwards.
  auto finish = [args, answered, described, done] {
    if (*answered) return;
    *answered = true;
    Ref<ICoreWebView2WebResourceResponse> response;
    (*args)->get_Response(response.put());
    const std::string text = describe_response(response.get());
    log_line(described + " response " + (text.empty() ? "none" : text));
    done();
  };
  *args = Ref<ICoreWebView2WebResourceRequestedEventArgs>(make_resource_args(request, finish));
  for (const auto& handler :
       handlers<ICoreWebView2WebResourceRequestedEventHandler>("WebResourceRequested")) {
    handler->Invoke(this, args->get());
  }
  handlers_returned(args->get());
  // The timer is always posted. If the program has already answered, the timer finds answered set
  // and does nothing.
  post(
      [answered, described, done] {
        if (*answered) return;
        *answered = true;
        log_line(described + " response pending");
        done();
      },
      k_answer_wait_ms);
}

void WebView::raise_web_message(const std::wstring& source, const std::wstring& text) {
  // Logged before the handlers run, unlike NavigationStarting, which is logged after the program
  // has answered.
  log_line("event WebMessageReceived " + quote(source) + " " + quote(text));
  Ref<ICoreWebView2WebMessageReceivedEventArgs> args(make_message_args(source, text));
  for (const auto& handler :
       handlers<ICoreWebView2WebMessageReceivedEventHandler>("WebMessageReceived")) {
    handler->Invoke(this, args.get());
  }
}

void WebView::raise_new_window(const std::wstring& uri) {
  Ref<ICoreWebView2NewWindowRequestedEventArgs> args(make_new_window_args(uri));
  for (const auto& handler :
       handlers<ICoreWebView2NewWindowRequestedEventHandler>("NewWindowRequested")) {
    handler->Invoke(this, args.get());
  }
  // Handled and NewWindow are read only after every handler has run, so only the final values
  // appear in the log.
  BOOL handled = FALSE;
  args->get_Handled(&handled);
  Ref<ICoreWebView2> new_window;
  args->get_NewWindow(new_window.put());
  log_line("event NewWindowRequested " + quote(uri) + " handled " + bool_text(handled) +
           " new_window " + (new_window ? "set" : "none"));
}

void WebView::raise_window_close() {
  log_line("event WindowCloseRequested");
  for (const auto& handler :
       handlers<ICoreWebView2WindowCloseRequestedEventHandler>("WindowCloseRequested")) {
    // Handlers receive null arguments for this event.
    handler->Invoke(this, nullptr);
  }
}

}  // namespace standin

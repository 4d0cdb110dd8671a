#pragma once
// The stand-in's web view and the objects its events hand to the program.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "standin.hpp"

namespace standin {

using Headers = std::vector<std::pair<std::wstring, std::wstring>>;

// A request as the page would send it; the body is kept as bytes.
struct ScriptedRequest {
  std::wstring method;
  std::wstring uri;
  Headers headers;
  std::string body;
};

// A top-level navigation as the engine announces it: NavigationStarting for its address,
// then once more for each server redirect (IsRedirected TRUE, the same navigation id),
// for as long as the program lets it go ahead.
struct ScriptedNavigation {
  std::wstring uri;
  bool user_initiated = true;
  std::vector<std::wstring> redirects;
  bool redirect_user_initiated = true;  // what the redirects' announcements say
  // Methods of the event's arguments ("put_Cancel") that fail in every announcement.
  std::vector<std::string> failing;
};

class WebView final : public Object<ICoreWebView2_22> {
 public:
  explicit WebView(ICoreWebView2Environment* environment);

  // The calls the program makes.
  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override;
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(
      const LPCWSTR uri, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilterWithRequestSourceKinds(
      LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
      COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds) override;
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* h) override;
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script,
                                          ICoreWebView2ExecuteScriptCompletedHandler* h) override;
  HRESULT STDMETHODCALLTYPE get_Environment(ICoreWebView2Environment** environment) override;
  HRESULT STDMETHODCALLTYPE get_Profile(ICoreWebView2Profile** profile) override;
  HRESULT STDMETHODCALLTYPE Stop() override;

  // The events the scenario raises; each logs what the program answered and then calls
  // `done` (for a request, once the program has answered or has given up).
  void raise_navigation(const ScriptedNavigation& navigation);
  void raise_web_resource_requested(const ScriptedRequest& request, std::function<void()> done);
  void raise_web_message(const std::wstring& source, const std::wstring& text);
  void raise_new_window(const std::wstring& uri);
  void raise_window_close();

  // The per-launch key as a page has it: from the invoke script the program registered.
  std::wstring invoke_key() const;
  // Whether the controller was closed; a closed web view raises nothing more.
  bool closed = false;
  // Logs the event handlers still registered, as the controller closes.
  void log_registrations() const;

 private:
  // Handlers by event name, in the order they were added.
  struct Registration {
    std::string event;
    INT64 token;
    Ref<IUnknown> handler;
  };
  HRESULT add_handler(const char* method, const char* event, IUnknown* handler,
                      EventRegistrationToken* token) override;
  HRESULT remove_handler(const char* method, EventRegistrationToken token) override;
  template <class Handler>
  std::vector<Ref<Handler>> handlers(const char* event) const;
  bool filtered(const std::wstring& uri) const;

  Ref<ICoreWebView2Environment> environment_;
  Ref<ICoreWebView2Settings9> settings_;
  Ref<ICoreWebView2Profile> profile_;
  std::vector<Registration> registrations_;
  INT64 next_token_ = 1;
  std::vector<std::wstring> filters_;
  std::vector<std::wstring> scripts_;
  std::wstring source_;
  bool started_ = false;
  UINT64 next_navigation_id_ = 1;
  bool stopped_ = false;  // Stop() was called while a navigation was announced
};

// The web resource response objects; the environment makes them for the program.
ICoreWebView2WebResourceResponse* make_response(IStream* content, int status, LPCWSTR reason,
                                                LPCWSTR headers);
// "status "reason" [headers] <n> "body"" of a response, for the log; empty for none.
std::string describe_response(ICoreWebView2WebResourceResponse* response);

// Event arguments.
struct Announcement {
  std::wstring uri;
  bool user_initiated;
  bool redirected;
  UINT64 id;
  std::vector<std::string> failing;
};
ICoreWebView2NavigationStartingEventArgs* make_navigation_args(const Announcement& announcement);
// `completed` runs once the program has answered: when its handlers return, or when the
// deferral it took completes (then later, on the UI thread).
ICoreWebView2WebResourceRequestedEventArgs* make_resource_args(const ScriptedRequest& request,
                                                               std::function<void()> completed);
void handlers_returned(ICoreWebView2WebResourceRequestedEventArgs* args);
ICoreWebView2WebMessageReceivedEventArgs* make_message_args(const std::wstring& source,
                                                            const std::wstring& text);
ICoreWebView2NewWindowRequestedEventArgs* make_new_window_args(const std::wstring& uri);
ICoreWebView2Settings9* make_settings();
ICoreWebView2Profile* make_profile();

// The windows the engine put into the program's container, the controller's first; a
// closed controller's window is gone from the list.
const std::vector<HWND>& engine_windows();
// Another engine window in the container, as the engine makes them while pages load.
void add_engine_window();
// A drag of these files (or of text alone) over the engine's first window, to `at` in its
// client area, through the drop target registered there; dropped, or left when not.
void drag(const std::vector<std::wstring>& files, const std::wstring& text, POINT at, bool drop);

}  // namespace standin

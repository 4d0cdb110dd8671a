// The engine's events, wired to the portable core in the order the engine needs them.
#include <utility>

#include "navigation/navigation.hpp"
#include "page_scripts/page_scripts.hpp"
#include "webview2/await.hpp"
#include "webview2/handler.hpp"
#include "webview2/mapping.hpp"
#include "webview2/web_view.hpp"

namespace moorhaven::webview2 {

template <class H, class S, class F>
HRESULT HostWebView::listen(S* source,
                            HRESULT (STDMETHODCALLTYPE S::*add)(H*, EventRegistrationToken*),
                            HRESULT (STDMETHODCALLTYPE S::*remove)(EventRegistrationToken), F f) {
  auto handler = make_handler<H>(std::move(f));
  EventRegistrationToken token{};
  if (const HRESULT added = (source->*add)(handler.get(), &token); FAILED(added)) return added;
  unsubscribe_.push_back([source = ComPtr<S>::retain(source), remove, token] {
    // A registration that stays only reaches a view it can no longer lock.
    succeeded((source.get()->*remove)(token), "removing an event handler");
  });
  return S_OK;
}

Result<void> HostWebView::register_events() {
  // Handlers hold the view weakly: the engine may still call while it is taken down.
  const std::weak_ptr<HostWebView> weak = weak_from_this();
  ICoreWebView2* view = webview_.get();
  HRESULT result =
      listen(view, &ICoreWebView2::add_WindowCloseRequested,
             &ICoreWebView2::remove_WindowCloseRequested, [weak](ICoreWebView2*, IUnknown*) {
               if (auto self = weak.lock()) self->close_page();
             });
  if (SUCCEEDED(result) && settings_.on_navigation) {
    result = listen(view, &ICoreWebView2::add_NavigationStarting,
                    &ICoreWebView2::remove_NavigationStarting,
                    [weak](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                      if (auto self = weak.lock()) self->on_navigation_starting(args);
                    });
  }
  if (SUCCEEDED(result)) {
    // No new window ever opens: the request is handled by giving it none.
    result = listen(view, &ICoreWebView2::add_NewWindowRequested,
                    &ICoreWebView2::remove_NewWindowRequested,
                    [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                      return args->put_Handled(TRUE);
                    });
  }
  if (FAILED(result)) return std::unexpected(engine_error(result));

  // The message channel: the page's end first, then the host's.
  if (auto added = add_script(std::string(scripts::host_channel_webview2_script())); !added) {
    return added;
  }
  // The wait for the script may have seen the window closed.
  if (auto open = still_open(); !open) return open;
  result = listen(webview_.get(), &ICoreWebView2::add_WebMessageReceived,
                  &ICoreWebView2::remove_WebMessageReceived,
                  [weak](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                    if (auto self = weak.lock()) self->on_message(args);
                  });
  if (FAILED(result)) return std::unexpected(engine_error(result));
  return {};
}

Result<void> HostWebView::register_schemes() {
  if (settings_.custom_schemes.empty()) return {};
  auto webview22 = query<ICoreWebView2_22>(webview_.get());
  for (const auto& [scheme, handler] : settings_.custom_schemes) {
    const auto filter = win32::to_wide(scheme_filter(scheme, settings_.secure_custom_schemes));
    if (!filter) return std::unexpected(creation_error("a custom scheme name is not UTF-8"));
    // Version 22 also sees requests of workers and frames of other origins.
    const HRESULT added = webview22
                              ? webview22->AddWebResourceRequestedFilterWithRequestSourceKinds(
                                    filter->c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL,
                                    COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL)
                              : webview_->AddWebResourceRequestedFilter(
                                    filter->c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
    if (FAILED(added)) return std::unexpected(engine_error(added));
  }
  const std::weak_ptr<HostWebView> weak = weak_from_this();
  const HRESULT listened =
      listen(webview_.get(), &ICoreWebView2::add_WebResourceRequested,
             &ICoreWebView2::remove_WebResourceRequested,
             [weak](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
               if (auto self = weak.lock()) self->on_resource_request(args);
             });
  if (FAILED(listened)) return std::unexpected(engine_error(listened));
  return {};
}

void HostWebView::on_navigation_starting(ICoreWebView2NavigationStartingEventArgs* args) {
  LPWSTR uri = nullptr;
  const std::string address = SUCCEEDED(args->get_Uri(&uri)) ? take_string(uri) : std::string();
  // Only the engine can say that the member started it; unknown counts as the page's.
  BOOL by_member = FALSE;
  if (FAILED(args->get_IsUserInitiated(&by_member))) by_member = FALSE;
  const StartedBy started_by = by_member ? StartedBy::member : StartedBy::page;
  const auto decide = [&](const url::Url& parsed) {
    return settings_.on_navigation(parsed, started_by);
  };
  if (judge_address(address, decide) != NavigationDecision::allow) refuse(args);
}

void HostWebView::refuse(ICoreWebView2NavigationStartingEventArgs* args) {
  if (succeeded(args->put_Cancel(TRUE), "refusing a navigation")) return;
  // The engine would go ahead with an address the policy refused: stop the load now, and
  // close the view once the event has returned, whatever the stop achieved, so that
  // nothing from that address is ever shown.
  succeeded(webview_->Stop(), "stopping a refused navigation");
  close_page();
}

void HostWebView::on_message(ICoreWebView2WebMessageReceivedEventArgs* args) {
  if (!settings_.on_message) return;
  // Only strings travel on this channel; anything else a page posts is not ours.
  LPWSTR text = nullptr;
  if (FAILED(args->TryGetWebMessageAsString(&text))) return;
  PostedMessage message{.body = take_string(text), .origin = "null", .url = {}};
  LPWSTR source = nullptr;
  if (SUCCEEDED(args->get_Source(&source))) message.url = take_string(source);
  if (const auto address = url::parse(message.url)) {
    message.origin = url::serialize_origin(address->origin());
  }
  settings_.on_message(weak_from_this(), std::move(message));
}

}  // namespace moorhaven::webview2

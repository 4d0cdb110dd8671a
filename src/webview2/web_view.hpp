#pragma once
// One WebView2 web view in a container of a Win32 window, and everything wired to it:
// navigation judging, custom schemes, the message channel, new-window and close
// requests, file drops, and the window's size, focus and theme.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "webview/scheme_requests.hpp"
#include "webview2/com_ptr.hpp"
#include "webview2/loader.hpp"
#include "win32/window_shell.hpp"

namespace moorhaven::webview2 {

class DropTarget;

class HostWebView final : public WebView,
                          public win32::ContainerClient,
                          public std::enable_shared_from_this<HostWebView> {
 public:
  HostWebView(WebViewSettings settings, win32::Win32Window& window);
  ~HostWebView() override;

  // Creates the environment, the controller and the web view in a new container of the
  // window, then applies the settings, events, schemes and scripts and loads the start
  // address. On failure everything made so far is taken down again.
  Result<void> create(RuntimeLoader& loader);

  std::string_view label() const override { return settings_.label; }
  std::string_view window_label() const override { return window_label_; }
  void evaluate_script(std::string script) override;

  void container_resized(RECT bounds) override;
  void window_minimized() override;
  void window_moved() override;
  void window_focused() override;
  void theme_changed(Theme theme) override;
  void child_created(HWND child) override;
  void window_destroying() override;

 private:
  // Creation steps (creation.cpp).
  Result<void> create_environment(RuntimeLoader& loader);
  Result<void> create_controller();
  Result<void> apply_settings();
  Result<void> apply_theme(Theme theme);
  Result<void> add_script(const std::string& source);
  Result<void> navigate();
  Result<void> still_open() const;

  // Event wiring (events.cpp).
  Result<void> register_events();
  Result<void> register_schemes();
  void on_navigation_starting(ICoreWebView2NavigationStartingEventArgs* args);
  void refuse(ICoreWebView2NavigationStartingEventArgs* args);
  void on_message(ICoreWebView2WebMessageReceivedEventArgs* args);
  void close_page();

  // Custom-scheme requests (resource_requests.cpp).
  void on_resource_request(ICoreWebView2WebResourceRequestedEventArgs* args);
  void answer(std::uint64_t id, SchemeResponse response);
  void answer_now(ICoreWebView2WebResourceRequestedEventArgs* args, const SchemeResponse& response);
  void park(std::uint64_t id);
  struct Pending;
  void complete(Pending& pending, const SchemeResponse& response);

  // File drops (drop_target.cpp).
  void take_drops();
  void take_drops_on(HWND window);

  // Subscribes `f` to an event of `source`; the registration is removed on teardown.
  template <class H, class S, class F>
  HRESULT listen(S* source, HRESULT (STDMETHODCALLTYPE S::*add)(H*, EventRegistrationToken*),
                 HRESULT (STDMETHODCALLTYPE S::*remove)(EventRegistrationToken), F f);
  void teardown();

  WebViewSettings settings_;
  std::string window_label_;
  win32::Win32Window* window_;
  HWND container_ = nullptr;
  bool minimized_ = false;      // hidden while its window is minimised
  bool window_closed_ = false;  // the window is gone or going
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> webview_;
  std::vector<std::function<void()>> unsubscribe_;
  std::vector<HWND> drop_windows_;
  ComPtr<DropTarget> drop_target_;

  // Custom-scheme requests the engine waits for, by our id. A request whose responder
  // was let go unanswered stays unanswered (a page never learns why), up to a bound:
  // past it the oldest of those is closed with an empty error response.
  struct Pending {
    ComPtr<ICoreWebView2WebResourceRequestedEventArgs> args;
    ComPtr<ICoreWebView2Deferral> deferral;
  };
  SchemeRequests<Pending> requests_;
  // An answer given while the engine's event is still running: no deferral needed.
  std::uint64_t answering_ = 0;
  std::optional<SchemeResponse> immediate_;
};

}  // namespace moorhaven::webview2

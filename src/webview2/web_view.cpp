// The web view's life: following its window, script evaluation, and taking it down.
#include "webview2/web_view.hpp"

#include <utility>

#include "core/contain.hpp"
#include "webview2/await.hpp"
#include "webview2/drop_target.hpp"
#include "webview2/handler.hpp"
#include "win32/ui_thread.hpp"

namespace moorhaven::webview2 {

HostWebView::HostWebView(WebViewSettings settings, win32::Win32Window& window)
    : settings_(std::move(settings)), window_label_(window.label()), window_(&window) {}

HostWebView::~HostWebView() {
  teardown();
}

void HostWebView::evaluate_script(std::string script) {
  win32::post_to_ui([weak = weak_from_this(), script = std::move(script)] {
    auto self = weak.lock();
    if (!self || !self->webview_) return;  // the view is gone: the script goes with it
    const auto text = win32::to_wide(script);
    if (!text) return;
    auto done = make_handler<ICoreWebView2ExecuteScriptCompletedHandler>([](HRESULT, LPCWSTR) {});
    succeeded(self->webview_->ExecuteScript(text->c_str(), done.get()), "ExecuteScript");
  });
}

void HostWebView::container_resized(RECT bounds) {
  if (!controller_) return;
  succeeded(controller_->put_Bounds(bounds), "put_Bounds");
  // Back from a minimised window: show the page again, as the record wants it.
  if (std::exchange(minimized_, false) && settings_.visible) {
    succeeded(controller_->put_IsVisible(TRUE), "put_IsVisible");
  }
}

void HostWebView::window_minimized() {
  // A hidden web view lets the engine throttle the page while nobody sees it.
  if (!controller_ || minimized_) return;
  minimized_ = true;
  if (settings_.visible) succeeded(controller_->put_IsVisible(FALSE), "put_IsVisible");
}

void HostWebView::window_moved() {
  // Pop-ups of the engine (menus, pickers) are placed against the window's position.
  if (controller_) {
    succeeded(controller_->NotifyParentWindowPositionChanged(),
              "NotifyParentWindowPositionChanged");
  }
}

void HostWebView::window_focused() {
  if (controller_) {
    succeeded(controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC), "MoveFocus");
  }
}

void HostWebView::theme_changed(Theme theme) {
  // A web view with a theme of its own keeps it.
  if (!webview_ || settings_.theme) return;
  if (auto applied = apply_theme(theme); !applied) log_failure("theme", applied.error().message);
}

void HostWebView::window_destroying() {
  window_closed_ = true;
  teardown();
}

void HostWebView::close_page() {
  // Outside the engine's event: the controller is closed and the container destroyed
  // only once the event that asked for it has returned. The window stays, empty.
  win32::post_to_ui([weak = weak_from_this()] {
    auto self = weak.lock();
    if (!self || !self->controller_) return;
    const HWND container = self->container_;
    self->teardown();
    self->window_->remove_container(container);
  });
}

void HostWebView::teardown() {
  for (auto& unsubscribe : unsubscribe_) unsubscribe();
  unsubscribe_.clear();
  for (HWND window : drop_windows_) RevokeDragDrop(window);
  drop_windows_.clear();
  drop_target_.reset();
  // Requests the engine still waits for go with the web view, unanswered.
  requests_.clear();
  if (controller_) succeeded(controller_->Close(), "closing the controller");
  controller_.reset();
  webview_.reset();
  environment_.reset();
}

}  // namespace moorhaven::webview2

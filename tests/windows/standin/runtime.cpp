// The runtime's entry point, the environment, the controller and the window the engine
// puts into the program's container.
#include <ole2.h>

#include <vector>

#include "engine.hpp"

namespace standin {

namespace {

// Reads every option the program set, as the runtime would when it starts the browser.
void log_options(IUnknown* options) {
  // A null options object is logged, and nothing else is read.
  if (options == nullptr) return log_line("options null");
  Ref<ICoreWebView2EnvironmentOptions> base;
  if (SUCCEEDED(options->QueryInterface(__uuidof(ICoreWebView2EnvironmentOptions),
                                        reinterpret_cast<void**>(base.put())))) {
    // Calls a string getter through a member pointer and logs "failed" or the quoted value,
    // freeing the string in either case.
    const auto text = [](HRESULT (STDMETHODCALLTYPE ICoreWebView2EnvironmentOptions::*get)(LPWSTR*),
                         ICoreWebView2EnvironmentOptions* o) {
      LPWSTR value = nullptr;
      const HRESULT result = (o->*get)(&value);
      std::string logged = FAILED(result) ? "failed" : quote(value);
      CoTaskMemFree(value);
      return logged;
    };
    log_line("options AdditionalBrowserArguments " +
             text(&ICoreWebView2EnvironmentOptions::get_AdditionalBrowserArguments, base.get()));
    log_line("options Language " +
             text(&ICoreWebView2EnvironmentOptions::get_Language, base.get()));
    log_line(
        "options TargetCompatibleBrowserVersion " +
        text(&ICoreWebView2EnvironmentOptions::get_TargetCompatibleBrowserVersion, base.get()));
    // Starts at FALSE, so a getter that writes nothing logs FALSE.
    BOOL allow = FALSE;
    base->get_AllowSingleSignOnUsingOSPrimaryAccount(&allow);
    log_line("options AllowSingleSignOnUsingOSPrimaryAccount " + bool_text(allow));
  } else {
    log_line("options without ICoreWebView2EnvironmentOptions");
  }
  Ref<ICoreWebView2EnvironmentOptions4> schemes;
  if (SUCCEEDED(options->QueryInterface(__uuidof(ICoreWebView2EnvironmentOptions4),
                                        reinterpret_cast<void**>(schemes.put())))) {
    UINT32 count = 0;
    ICoreWebView2CustomSchemeRegistration** registrations = nullptr;
    if (SUCCEEDED(schemes->GetCustomSchemeRegistrations(&count, &registrations))) {
      // The caller owns the returned registrations, so each is released and the array freed; only
      // their count is logged.
      for (UINT32 i = 0; i < count; ++i) registrations[i]->Release();
      CoTaskMemFree(registrations);
      log_line("options CustomSchemeRegistrations " + std::to_string(count));
    }
  }
  Ref<ICoreWebView2EnvironmentOptions6> extensions;
  if (SUCCEEDED(options->QueryInterface(__uuidof(ICoreWebView2EnvironmentOptions6),
                                        reinterpret_cast<void**>(extensions.put())))) {
    BOOL enabled = TRUE;
    extensions->get_AreBrowserExtensionsEnabled(&enabled);
    log_line("options AreBrowserExtensionsEnabled " + bool_text(enabled));
  }
  Ref<ICoreWebView2EnvironmentOptions8> scroll_bars;
  if (SUCCEEDED(options->QueryInterface(__uuidof(ICoreWebView2EnvironmentOptions8),
                                        reinterpret_cast<void**>(scroll_bars.put())))) {
    COREWEBVIEW2_SCROLLBAR_STYLE style = COREWEBVIEW2_SCROLLBAR_STYLE_FLUENT_OVERLAY;
    scroll_bars->get_ScrollBarStyle(&style);
    log_line("options ScrollBarStyle " + std::to_string(style));
  }
}

// The engine's own drop target on its window, which the program is to replace.
class EngineDropTarget final : public Object<IDropTarget, IDropTarget> {
 public:
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    log_line("event engine drop target DragEnter");
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    log_line("event engine drop target Drop");
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }

 private:
  ~EngineDropTarget() override { log_line("event engine drop target released"); }
};

// The engine's windows in the container, the first one the controller's own.
std::vector<HWND> g_engine_windows;

HWND make_engine_window(HWND parent) {
  // The class is registered once per process, and its atom is passed as the class name.
  static const ATOM window_class = [] {
    WNDCLASSW c{};
    c.lpfnWndProc = DefWindowProcW;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = L"StandinEngineWindow";
    c.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    return RegisterClassW(&c);
  }();
  RECT area{};
  GetClientRect(parent, &area);
  // Sized to fill the parent's client area.
  HWND window = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(window_class)),
                                L"", WS_CHILD | WS_VISIBLE, 0, 0, area.right, area.bottom, parent,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  auto* target = new EngineDropTarget;
  const HRESULT registered = RegisterDragDrop(window, target);
  // RegisterDragDrop takes its own reference, so this leaves the registration as the target's only
  // owner. If registration failed, this release destroys the target, and that is logged.
  target->Release();  // the registration holds it now
  log_line("event engine window made, drop target registered " +
           std::to_string(SUCCEEDED(registered)));
  g_engine_windows.push_back(window);
  return window;
}

// Keeps the profile name and private-mode flag for CreateCoreWebView2ControllerWithOptions to read
// back. The background colour is only logged.
class ControllerOptions final : public Object<ICoreWebView2ControllerOptions3> {
 public:
  HRESULT STDMETHODCALLTYPE put_ProfileName(LPCWSTR value) override {
    return keep("ICoreWebView2ControllerOptions.put_ProfileName", profile_name_, value);
  }
  HRESULT STDMETHODCALLTYPE get_ProfileName(LPWSTR* value) override {
    return hand_out(profile_name_, value);
  }
  HRESULT STDMETHODCALLTYPE put_IsInPrivateModeEnabled(BOOL value) override {
    return keep("ICoreWebView2ControllerOptions.put_IsInPrivateModeEnabled", private_, value);
  }
  HRESULT STDMETHODCALLTYPE get_IsInPrivateModeEnabled(BOOL* value) override {
    return hand_out(private_, value);
  }
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR c) override {
    return call("ICoreWebView2ControllerOptions3.put_DefaultBackgroundColor", logged(c));
  }

 private:
  std::wstring profile_name_;
  BOOL private_ = FALSE;
};

class Controller final : public Object<ICoreWebView2Controller4> {
 public:
  // The engine window is made in the parent as soon as the controller is built.
  Controller(HWND parent, ICoreWebView2Environment* environment)
      : parent_(parent), window_(make_engine_window(parent)), view_(new WebView(environment)) {}

  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** view) override {
    const HRESULT result = call("ICoreWebView2Controller.get_CoreWebView2");
    if (FAILED(result)) return result;
    return hand_out(view_, view);
  }
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override {
    // The window is shown or hidden before the call is logged, whatever the configured result.
    if (window_) ShowWindow(window_, visible ? SW_SHOW : SW_HIDE);
    return keep("ICoreWebView2Controller.put_IsVisible", visible_, visible);
  }
  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* visible) override {
    return hand_out(visible_, visible);
  }
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override {
    if (window_) {
      // Converts the RECT to a size: left 10 and right 110 give a width of 100.
      MoveWindow(window_, bounds.left, bounds.top, bounds.right - bounds.left,
                 bounds.bottom - bounds.top, TRUE);
    }
    return keep("ICoreWebView2Controller.put_Bounds", bounds_, bounds);
  }
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) override { return hand_out(bounds_, bounds); }
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override {
    if (window_) SetFocus(window_);
    return call("ICoreWebView2Controller.MoveFocus", std::to_string(reason));
  }
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override {
    return call("ICoreWebView2Controller.NotifyParentWindowPositionChanged");
  }
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) override {
    return hand_out(parent_, parent);
  }
  HRESULT STDMETHODCALLTYPE Close() override {
    const HRESULT result = call("ICoreWebView2Controller.Close");
    // The window is destroyed and the view marked closed whatever the configured result, and the
    // view's registrations are logged last.
    destroy_window();
    view_->closed = true;
    view_->log_registrations();
    return result;
  }
  HRESULT STDMETHODCALLTYPE put_AllowExternalDrop(BOOL allow) override {
    return keep("ICoreWebView2Controller4.put_AllowExternalDrop", allow_external_drop_, allow);
  }
  HRESULT STDMETHODCALLTYPE get_AllowExternalDrop(BOOL* allow) override {
    return hand_out(allow_external_drop_, allow);
  }
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR c) override {
    return call("ICoreWebView2Controller2.put_DefaultBackgroundColor", logged(c));
  }

 private:
  // destroy_window returns once window_ is null, so a Close followed by release destroys the
  // window only once.
  ~Controller() override { destroy_window(); }
  void destroy_window() {
    if (window_ == nullptr) return;
    // Revokes whichever drop target is registered on the window at this point.
    RevokeDragDrop(window_);  // the engine's drop target, unless the program replaced it
    DestroyWindow(window_);
    // Removes the window from the list that engine_windows and add_engine_window read.
    std::erase(g_engine_windows, window_);
    window_ = nullptr;
  }
  HWND parent_;
  HWND window_;
  Ref<WebView> view_;
  RECT bounds_{};
  BOOL visible_ = TRUE;
  BOOL allow_external_drop_ = TRUE;
};

class Environment final : public Object<ICoreWebView2Environment10> {
 public:
  explicit Environment(std::wstring user_data_folder)
      : user_data_folder_(std::move(user_data_folder)) {}

  HRESULT STDMETHODCALLTYPE
  CreateCoreWebView2ControllerOptions(ICoreWebView2ControllerOptions** options) override {
    const HRESULT result = call("ICoreWebView2Environment10.CreateCoreWebView2ControllerOptions");
    if (FAILED(result)) return result;
    *options = new ControllerOptions;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2ControllerWithOptions(
      HWND parent, ICoreWebView2ControllerOptions* options,
      ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    std::string described = "null";
    // The summary is built from the options' own getters, so options made elsewhere are described
    // too.
    if (options != nullptr) {
      BOOL in_private = FALSE;
      LPWSTR name = nullptr;
      options->get_IsInPrivateModeEnabled(&in_private);
      options->get_ProfileName(&name);
      described = "private " + bool_text(in_private) + " profile " + quote(name);
      CoTaskMemFree(name);
    }
    return create_controller("ICoreWebView2Environment10.CreateCoreWebView2ControllerWithOptions",
                             parent, described, handler);
  }
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    return create_controller("ICoreWebView2Environment.CreateCoreWebView2Controller", parent, {},
                             handler);
  }
  HRESULT STDMETHODCALLTYPE
  CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                            ICoreWebView2WebResourceResponse** response) override {
    const HRESULT result =
        call("ICoreWebView2Environment.CreateWebResourceResponse",
             std::to_string(status) + " " + quote(reason) + " " + quote(headers));
    if (FAILED(result)) return result;
    *response = make_response(content, status, reason, headers);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override {
    // The string is handed out before the call is logged, so the caller gets one to free even when
    // the configured result fails.
    hand_out(L"131.0.2903.146", version);
    return call("ICoreWebView2Environment.get_BrowserVersionString");
  }
  HRESULT STDMETHODCALLTYPE get_UserDataFolder(LPWSTR* folder) override {
    hand_out(user_data_folder_, folder);
    return call("ICoreWebView2Environment7.get_UserDataFolder");
  }

 private:
  // Always returns S_OK after logging. A configured failure, or a parent that is no longer a
  // window when the posted work runs, reaches the handler with a null controller: a configured
  // E_FAIL gives E_FAIL, a destroyed parent gives E_INVALIDARG.
  HRESULT create_controller(const char* method, HWND parent, const std::string& options,
                            ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
    const std::string parent_text =
        parent != nullptr && IsWindow(parent) ? "window" : "not a window";
    log_line(std::string(method) + " " + parent_text + (options.empty() ? "" : " " + options));
    // A failure of creation arrives through the handler, as the engine's do.
    const HRESULT result = configured_result(method);
    // The handler and the environment are referenced from the lambda, so they outlive this call
    // until the posted work runs.
    auto owned = Ref<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>::borrow(handler);
    Ref<ICoreWebView2Environment> self = Ref<ICoreWebView2Environment>::borrow(this);
    post([owned, self, parent, result] {
      if (FAILED(result) || !IsWindow(parent)) {
        owned->Invoke(FAILED(result) ? result : E_INVALIDARG, nullptr);
        return;
      }
      // The Ref owns the new controller; unless the handler keeps a reference of its own, the
      // controller is released after Invoke.
      Ref<ICoreWebView2Controller4> controller(new Controller(parent, self.get()));
      owned->Invoke(S_OK, controller.get());
    });
    return S_OK;
  }

  std::wstring user_data_folder_;
};

}  // namespace

const std::vector<HWND>& engine_windows() {
  return g_engine_windows;
}

// With no engine window yet there is no container, and the attempt is only logged.
void add_engine_window() {
  // The engine makes more windows as pages load; they are children of the container.
  HWND container = g_engine_windows.empty() ? nullptr : GetParent(g_engine_windows.front());
  if (container == nullptr) return log_line("event no container for another engine window");
  make_engine_window(container);
}

}  // namespace standin

// The entry point a loader calls once it has found this runtime.
extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE
    CreateWebViewEnvironmentWithOptionsInternal(
        bool always_true, int runtime_type, PCWSTR user_data_folder, IUnknown* options,
        ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  using namespace standin;
  // The dispatcher is started first, so the caller's thread becomes the UI thread and every posted
  // completion runs there.
  start_dispatcher();
  read_scenario();
  const char* method = "CreateWebViewEnvironmentWithOptionsInternal";
  log_line(std::string(method) + " " + std::to_string(always_true) + " " +
           std::to_string(runtime_type) + " " + quote(user_data_folder));
  log_options(options);
  // A null handler is rejected only after the call and its options are logged.
  if (handler == nullptr) return E_POINTER;
  if (scenario_faulty()) return E_INVALIDARG;
  const HRESULT result = configured_result(method);
  auto owned = Ref<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>::borrow(handler);
  const std::wstring folder = user_data_folder ? user_data_folder : L"";
  // The completion is always posted and never invoked inline. The folder is copied because the
  // caller's string need not outlive this call.
  post([owned, result, folder] {
    if (FAILED(result)) {
      owned->Invoke(result, nullptr);
      return;
    }
    Ref<ICoreWebView2Environment10> environment(new Environment(folder));
    owned->Invoke(S_OK, environment.get());
  });
  return S_OK;
}

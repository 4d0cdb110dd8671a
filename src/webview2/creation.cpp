// Creating a web view: environment, controller, settings, events, scripts, start.
#include <cwchar>
#include <utility>

#include "webview/web_view_setup.hpp"
#include "webview2/await.hpp"
#include "webview2/environment_options.hpp"
#include "webview2/web_view.hpp"

namespace moorhaven::webview2 {
namespace {

// Engine setters take the Win32 BOOL, so each bool setting goes through here.
BOOL flag(bool value) {
  return value ? TRUE : FALSE;
}

// When not transparent this dereferences background_colour without checking it, so callers first
// check sets_background. A transparent view gets a default Rgba{} whatever colour was set. The
// engine's colour struct orders its fields alpha, red, green, blue, unlike Rgba.
COREWEBVIEW2_COLOR engine_colour(const WebViewSettings& settings) {
  const Rgba colour = settings.transparent ? Rgba{} : *settings.background_colour;
  return COREWEBVIEW2_COLOR{colour.a, colour.r, colour.g, colour.b};
}

// True when either a transparent view or an explicit colour was asked for; when false, no
// background setter is called and the engine keeps its own default.
bool sets_background(const WebViewSettings& settings) {
  return settings.transparent || settings.background_colour.has_value();
}

// Calls engine setters in order, stopping at the first failure.
class Steps {
 public:
  // The call runs at once, not later, so lambdas may capture locals by reference. Once a step has
  // failed, later calls are skipped. This matters because later steps dereference pointers that
  // earlier steps fill, such as options or profile.
  template <class F>
  Steps& then(F call) {
    if (SUCCEEDED(result_)) result_ = call();
    return *this;
  }
  // Turns the first failing HRESULT into an engine error; an empty chain succeeds.
  Result<void> done() const {
    if (FAILED(result_)) return std::unexpected(engine_error(result_));
    return {};
  }

 private:
  // Starts as S_OK so the first then always runs.
  HRESULT result_ = S_OK;
};

}  // namespace

// Steps run in a fixed order: the controller needs the environment, settings and events need the
// web view, and navigation comes last so scripts and schemes are in place before the first page
// loads.
Result<void> HostWebView::create(RuntimeLoader& loader) {
  // The window may be closed while a step waits for the engine: every step after a wait
  // first makes sure it still has a window to work in.
  auto created = [&]() -> Result<void> {
    if (auto r = create_environment(loader); !r) return r;
    if (auto r = create_controller(); !r) return r;
    if (auto r = still_open(); !r) return r;
    // A theme in the settings wins over the window's current theme.
    if (auto r = apply_theme(settings_.theme.value_or(window_->theme())); !r) return r;
    if (auto r = apply_settings(); !r) return r;
    if (auto r = register_events(); !r) return r;
    if (auto r = register_schemes(); !r) return r;
    // Scripts are added one at a time, each awaited, so they keep the order the settings list them
    // in.
    for (const InitScript& script : settings_.init_scripts) {
      if (auto r = add_script(script.source); !r) return r;
    }
    return navigate();
  }();
  // On any failure the partial engine state is torn down and the container is handed back to the
  // window. std::exchange clears container_ first so it is not removed twice.
  if (!created) {
    teardown();
    if (container_) window_->remove_container(std::exchange(container_, nullptr));
  }
  return created;
}

// A missing webview_ counts as closed as well, since the close path can drop it while a wait is
// running.
Result<void> HostWebView::still_open() const {
  if (window_closed_ || !webview_) {
    return std::unexpected(creation_error("the window was closed while the web view was made"));
  }
  return {};
}

Result<void> HostWebView::create_environment(RuntimeLoader& loader) {
  const auto arguments = win32::to_wide(browser_arguments(settings_));
  // A string that does not convert to wide text fails creation rather than being passed on
  // mangled.
  if (!arguments) return std::unexpected(creation_error("the browser arguments are not UTF-8"));
  auto options = make_environment_options(EnvironmentSettings{
      .additional_browser_arguments = *arguments,
      .language = user_interface_language(),
      .target_compatible_browser_version = k_target_browser_version,
      .browser_extensions = settings_.browser_extensions,
      .scroll_bar_style = settings_.scroll_bar_style == ScrollBarStyle::fluent_overlay
                              ? COREWEBVIEW2_SCROLLBAR_STYLE_FLUENT_OVERLAY
                              : COREWEBVIEW2_SCROLLBAR_STYLE_DEFAULT,
  });
  // No folder: an empty string, and the engine picks its own place.
  // (The engine checked the folder's text before it made the folder.)
  const std::wstring folder =
      settings_.data_folder ? win32::to_native_path(*settings_.data_folder).value_or(L"") : L"";
  // Blocks until the engine calls the handler back and yields either the error or the environment
  // pointer.
  auto environment = await_completion<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                                      ComPtr<ICoreWebView2Environment>>([&](auto* handler) {
    return loader.create_environment(folder.c_str(), options.get(), handler);
  });
  if (!environment) return std::unexpected(environment.error());
  // A success that still hands back no environment is treated as an engine failure.
  if (!*environment) return std::unexpected(engine_error(E_POINTER));
  environment_ = std::move(*environment);
  return {};
}

Result<void> HostWebView::create_controller() {
  // The environment wait may have let the window close.
  if (window_closed_) return std::unexpected(creation_error("the window was closed"));
  auto container = window_->create_container(settings_.visible);
  if (!container) return std::unexpected(container.error());
  // Kept before the controller exists, so a failure from here on still lets create remove the
  // container.
  container_ = *container;
  // From now on the window keeps this object and tells it about size, focus and theme.
  window_->attach(container_, shared_from_this());

  using Completed = ICoreWebView2CreateCoreWebView2ControllerCompletedHandler;
  using Controller = ComPtr<ICoreWebView2Controller>;
  Result<Controller> controller;
  // Environment10 is needed for controller options; private mode, profile name and the options
  // background all depend on it.
  if (auto environment10 = query<ICoreWebView2Environment10>(environment_.get())) {
    ComPtr<ICoreWebView2ControllerOptions> options;
    Steps steps;
    steps.then([&] { return environment10->CreateCoreWebView2ControllerOptions(options.put()); })
        .then([&] { return options->put_IsInPrivateModeEnabled(flag(settings_.incognito)); });
    if (settings_.profile_name) {
      const auto name = win32::to_wide(*settings_.profile_name);
      // A profile name that is not UTF-8 fails the chain with E_INVALIDARG.
      steps.then([&] { return name ? options->put_ProfileName(name->c_str()) : E_INVALIDARG; });
    }
    if (sets_background(settings_)) {
      // Without ControllerOptions3 the background is still set later through Controller2.
      if (auto options3 = query<ICoreWebView2ControllerOptions3>(options.get())) {
        steps.then([&] { return options3->put_DefaultBackgroundColor(engine_colour(settings_)); });
      }
    }
    // Any option failure aborts before a controller is requested.
    if (auto r = steps.done(); !r) return r;
    controller = await_completion<Completed, Controller>([&](auto* handler) {
      return environment10->CreateCoreWebView2ControllerWithOptions(container_, options.get(),
                                                                    handler);
    });
  } else if (settings_.incognito || settings_.profile_name) {
    // Without options the engine can only give the default, persistent profile.
    return std::unexpected(engine_error(E_NOINTERFACE));
  } else {
    // Only reached when neither incognito nor a profile name was asked for.
    controller = await_completion<Completed, Controller>([&](auto* handler) {
      return environment_->CreateCoreWebView2Controller(container_, handler);
    });
  }
  if (!controller) return std::unexpected(controller.error());
  // A success with a null controller is treated as a failure.
  if (!*controller) return std::unexpected(engine_error(E_POINTER));
  controller_ = std::move(*controller);

  // The web view starts at the container's full client area; later size changes come from the
  // window through attach.
  RECT bounds{};
  GetClientRect(container_, &bounds);
  Steps steps;
  // The null check sits between the getter and put_Bounds so a null web view fails the chain
  // instead of being used later.
  steps.then([&] { return controller_->get_CoreWebView2(webview_.put()); })
      .then([&] { return webview_ ? S_OK : E_POINTER; })
      .then([&] { return controller_->put_Bounds(bounds); });
  // Older runtimes take the background through the controller itself.
  if (sets_background(settings_)) {
    auto controller2 = query<ICoreWebView2Controller2>(controller_.get());
    if (controller2) {
      steps.then([&] { return controller2->put_DefaultBackgroundColor(engine_colour(settings_)); });
    }
  }
  return steps.done();
}

// Runtimes without version 13 leave the theme alone and still succeed.
Result<void> HostWebView::apply_theme(Theme theme) {
  // The profile (and with it the page's prefers-color-scheme) came with version 13.
  auto webview13 = query<ICoreWebView2_13>(webview_.get());
  if (!webview13) return {};
  ComPtr<ICoreWebView2Profile> profile;
  return Steps()
      .then([&] { return webview13->get_Profile(profile.put()); })
      .then([&] {
        return profile->put_PreferredColorScheme(theme == Theme::dark
                                                     ? COREWEBVIEW2_PREFERRED_COLOR_SCHEME_DARK
                                                     : COREWEBVIEW2_PREFERRED_COLOR_SCHEME_LIGHT);
      })
      .done();
}

Result<void> HostWebView::apply_settings() {
  ComPtr<ICoreWebView2Settings> settings;
  // A missing settings object is reported as E_POINTER when the call itself claimed success.
  if (const HRESULT got = webview_->get_Settings(settings.put()); FAILED(got) || !settings) {
    return std::unexpected(engine_error(FAILED(got) ? got : E_POINTER));
  }
  const WebViewSettings& s = settings_;
  Steps steps;
  // The status bar is always off, whatever the settings say.
  steps.then([&] { return settings->put_IsStatusBarEnabled(FALSE); })
      .then([&] {
        return settings->put_AreDefaultContextMenusEnabled(flag(s.default_context_menus));
      })
      .then([&] { return settings->put_IsZoomControlEnabled(flag(s.zoom_hotkeys)); })
      .then([&] { return settings->put_AreDevToolsEnabled(flag(s.devtools)); })
      .then([&] { return settings->put_IsScriptEnabled(flag(!s.javascript_disabled)); });
  // Newer versions are probed one by one; a runtime without one skips its settings.
  if (auto settings2 = query<ICoreWebView2Settings2>(settings.get()); settings2 && s.user_agent) {
    // The converted agent must stay alive until the step has run; since then runs at once, this
    // scope is long enough.
    const auto agent = win32::to_wide(*s.user_agent);
    steps.then([&] { return agent ? settings2->put_UserAgent(agent->c_str()) : E_INVALIDARG; });
  }
  if (auto settings3 = query<ICoreWebView2Settings3>(settings.get());
      settings3 && !s.browser_accelerator_keys) {
    steps.then([&] { return settings3->put_AreBrowserAcceleratorKeysEnabled(FALSE); });
  }
  if (auto settings4 = query<ICoreWebView2Settings4>(settings.get())) {
    steps.then([&] { return settings4->put_IsGeneralAutofillEnabled(flag(s.general_autofill)); });
  }
  if (auto settings5 = query<ICoreWebView2Settings5>(settings.get())) {
    // Pinch zoom shares the zoom_hotkeys setting, so both kinds of zoom are on or off together.
    steps.then([&] { return settings5->put_IsPinchZoomEnabled(flag(s.zoom_hotkeys)); });
  }
  if (auto settings6 = query<ICoreWebView2Settings6>(settings.get())) {
    steps.then([&] { return settings6->put_IsSwipeNavigationEnabled(flag(s.back_forward_swipe)); });
  }
  // Pages may mark window-dragging regions with the CSS property app-region.
  if (auto settings9 = query<ICoreWebView2Settings9>(settings.get())) {
    // Always enabled when the runtime supports it.
    steps.then([&] { return settings9->put_IsNonClientRegionSupportEnabled(TRUE); });
  }
  return steps.done();
}

Result<void> HostWebView::add_script(const std::string& source) {
  // Checked again before every script, since each earlier await may have let the window close.
  if (auto r = still_open(); !r) return r;
  const auto text = win32::to_wide(source);
  if (!text) return std::unexpected(creation_error("a document-start script is not UTF-8"));
  // The engine returns an id for the script; it is not kept, so the script cannot be removed later
  // through this object.
  auto added = await_completion<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
                                std::wstring>([&](auto* handler) {
    return webview_->AddScriptToExecuteOnDocumentCreated(text->c_str(), handler);
  });
  if (!added) return std::unexpected(added.error());
  return {};
}

Result<void> HostWebView::navigate() {
  if (auto r = still_open(); !r) return r;
  Steps steps;
  if (settings_.start_address) {
    // The start address is first mapped through engine_address with the custom and secure custom
    // schemes, and a result that is not UTF-8 fails the step.
    const auto address = win32::to_wide(engine_address(
        *settings_.start_address, settings_.custom_schemes, settings_.secure_custom_schemes));
    steps.then([&] { return address ? webview_->Navigate(address->c_str()) : E_INVALIDARG; });
  }
  // The view is shown only after navigation has started, and focus is moved only when asked for.
  steps.then([&] { return controller_->put_IsVisible(flag(settings_.visible)); });
  if (settings_.focused) {
    steps.then([&] { return controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC); });
  }
  if (auto r = steps.done(); !r) return r;
  // Drop handling is taken only after every earlier step has succeeded.
  take_drops();
  return {};
}

}  // namespace moorhaven::webview2

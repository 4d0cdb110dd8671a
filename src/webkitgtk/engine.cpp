#include "webkitgtk/engine.hpp"

#include <webkit2/webkit2.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "gtk/gobject_ptr.hpp"
#include "gtk/window_shell.hpp"
#include "webkitgtk/defaults.hpp"
#include "webkitgtk/downloads.hpp"
#include "webkitgtk/permissions.hpp"
#include "webkitgtk/scripts.hpp"
#include "webkitgtk/web_process/guard_protocol.hpp"
#include "webkitgtk/web_view.hpp"
#include "webview/web_view_setup.hpp"

namespace moorhaven::webkitgtk {

using gtk::adopt;
using gtk::GObjectPtr;
using gtk::Owned;
using gtk::retain;

namespace {

// The isolated world in which the host's relay script and message handler live.
constexpr const char* k_host_world = "moorhaven-host";
constexpr const char* k_channel = "hostChannel";
constexpr const char* k_history_keys = "hostHistoryKeys";

// The engine's own data, kept apart from the client's in the profile folder.
std::filesystem::path engine_data_folder(const std::string& profile) {
  return std::filesystem::path(profile) / k_engine_data_folder;
}

Result<GObjectPtr<WebKitWebsiteDataManager>> website_data(const WebViewSettings& settings) {
  if (settings.incognito) return adopt(webkit_website_data_manager_new_ephemeral());
  if (!settings.data_folder) return adopt(webkit_website_data_manager_new(nullptr));
  const std::filesystem::path folder = engine_data_folder(*settings.data_folder);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return fail(error.message());
  return adopt(webkit_website_data_manager_new("base-data-directory", folder.c_str(),
                                               "base-cache-directory", folder.c_str(), nullptr));
}

void set_proxy(WebKitWebsiteDataManager* manager, const Proxy& proxy) {
  if (proxy.kind == Proxy::Kind::none) return;
  const Owned<WebKitNetworkProxySettings, &webkit_network_proxy_settings_free> proxy_settings(
      webkit_network_proxy_settings_new(proxy_address(proxy).c_str(), nullptr));
  webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_CUSTOM,
                                                         proxy_settings.get());
}

void add_script(WebKitUserContentManager* manager, std::string_view source, const char* world) {
  const std::string text(source);
  // The program's own pages get none: no bridge, no key, nothing a link there could use.
  const gchar* const own_pages[] = {k_own_page_pattern, nullptr};
  const Owned<WebKitUserScript, &webkit_user_script_unref> script(
      world ? webkit_user_script_new_for_world(text.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world,
                                               nullptr, own_pages)
            : webkit_user_script_new(text.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
                                     own_pages));
  webkit_user_content_manager_add_script(manager, script.get());
}

// The folder of the navigation guard module: the installed one beside the client, or,
// for a client run from its build tree, navigation-guard/ in the client's own folder
// (where the build puts the module or links to it). Only folders as closed as the
// client's own: nobody else may put code into its web processes. Both are relative, so
// the executable holds no path of the machine that built it.
std::optional<std::filesystem::path> navigation_guard_folder() {
  std::error_code error;
  const std::filesystem::path client = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  for (const char* relative : {MOORHAVEN_GUARD_INSTALLED, MOORHAVEN_GUARD_BUILT}) {
    const std::filesystem::path folder = client.parent_path() / relative;
    if (std::filesystem::is_regular_file(folder / guard::k_module, error)) return folder;
  }
  return std::nullopt;
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer scheme) {
  WebKitWebView* web_view = webkit_uri_scheme_request_get_web_view(request);
  if (web_view) note_scheme_request(webkit_web_view_get_context(web_view));
  if (auto view = HostWebView::from(web_view)) {
    view->handle_scheme_request(request, *static_cast<std::string*>(scheme));
    return;
  }
  const gtk::GErrorPtr error(
      g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CLOSED, "the web view is gone"));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

// The profile's folder when what the member does is kept there from run to run.
std::optional<std::filesystem::path> kept_folder(const WebViewSettings& settings) {
  if (settings.incognito || !settings.data_folder) return std::nullopt;
  return std::filesystem::path(*settings.data_folder);
}

// Document-start scripts, every frame: the backend's own first, then the record's in
// order, and the message handlers the host's scripts post to.
GObjectPtr<WebKitUserContentManager> user_content(const WebViewSettings& settings) {
  auto content = adopt(webkit_user_content_manager_new());
  add_script(content.get(), scripts::host_relay, k_host_world);
  add_script(content.get(), scripts::host_channel, nullptr);
  add_script(content.get(), scripts::close_route, nullptr);
  for (const InitScript& script : settings.init_scripts)
    add_script(content.get(), script.source, nullptr);
  webkit_user_content_manager_register_script_message_handler_in_world(content.get(), k_channel,
                                                                       k_host_world);
  if (settings.browser_accelerator_keys) {
    add_script(content.get(), scripts::history_keys, k_host_world);
    webkit_user_content_manager_register_script_message_handler_in_world(
        content.get(), k_history_keys, k_host_world);
  }
  return content;
}

GObjectPtr<WebKitSettings> engine_settings(const WebViewSettings& settings,
                                           RenderingPathChoice& rendering) {
  auto engine = adopt(webkit_settings_new());
  webkit_settings_set_enable_developer_extras(engine.get(), settings.devtools);
  webkit_settings_set_enable_javascript(engine.get(), !settings.javascript_disabled);
  webkit_settings_set_enable_back_forward_navigation_gestures(engine.get(),
                                                              settings.back_forward_swipe);
  rendering.apply(engine.get());
  if (settings.user_agent)
    webkit_settings_set_user_agent(engine.get(), settings.user_agent->c_str());
  return engine;
}

GObjectPtr<WebKitWebView> new_web_view(WebKitWebContext* context, const WebViewSettings& settings,
                                       RenderingPathChoice& rendering) {
  const auto content = user_content(settings);
  const auto engine = engine_settings(settings, rendering);
  const auto policies = adopt(webkit_website_policies_new_with_policies(
      "autoplay", settings.autoplay ? WEBKIT_AUTOPLAY_ALLOW : WEBKIT_AUTOPLAY_ALLOW_WITHOUT_SOUND,
      nullptr));
  // Floating until a container takes it: the sink makes the reference ours.
  return adopt(WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content.get(),
      "settings", engine.get(), "website-policies", policies.get(), nullptr))));
}

void apply_colours(WebKitWebView* view, const WebViewSettings& settings) {
  if (settings.transparent || settings.background_colour) {
    const Rgba colour = settings.transparent ? Rgba{} : *settings.background_colour;
    const GdkRGBA rgba{colour.r / 255.0, colour.g / 255.0, colour.b / 255.0, colour.a / 255.0};
    webkit_web_view_set_background_color(view, &rgba);
  }
  // Without a theme of its own the page follows the window's: WebKitGTK reads the
  // GtkSettings theme and its changes itself.
  if (settings.theme) {
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                 *settings.theme == Theme::dark, nullptr);
  }
}

// The view fills the window; prompts and the download bar are shown over it, so they
// never change the page's size.
GtkOverlay* place_in_window(GtkWindow* window, WebKitWebView* view) {
  GtkWidget* overlay = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(window), overlay);
  gtk_container_add(GTK_CONTAINER(overlay), GTK_WIDGET(view));
  gtk_widget_show(overlay);
  return GTK_OVERLAY(overlay);
}

// The parts the backend builds around the engine. After the view's own handlers: the
// failure pages end the emission of load-failed.
void attach_parts(WebKitWebView* view, GtkOverlay* overlay, bool keys, bool menus,
                  std::shared_ptr<Activation> activation,
                  std::unique_ptr<PermissionPrompts> prompts,
                  std::unique_ptr<Downloads> downloads) {
  attach_presses(view, std::move(activation));
  attach_permission_prompts(view, overlay, std::move(prompts));
  attach_downloads(view, overlay, std::move(downloads));
  attach_failure_pages(view);
  attach_full_screen(view);
  if (keys) attach_keys(view, overlay);
  attach_context_menu(view, overlay, menus);
  attach_notifications(view);
  attach_printing(view);
  attach_mouse_buttons(view);
  enable_spelling_when_editing(view);
}

}  // namespace

Result<GObjectPtr<WebKitWebContext>> Engine::web_context(const WebViewSettings& settings) {
  // Every window over one profile shares its context, so that one network process alone
  // writes the profile's cookies and storage.
  const bool kept = kept_folder(settings).has_value();
  if (kept) {
    if (auto found = contexts_.find(*settings.data_folder); found != contexts_.end())
      return retain(found->second.get());
  }

  // Profile: kept on disk from run to run, never private.
  auto data = website_data(settings);
  if (!data) return std::unexpected(data.error());
  set_proxy(data->get(), settings.proxy);
  // The web process's memory limit can only be given at the context's construction.
  const Owned<WebKitMemoryPressureSettings, &webkit_memory_pressure_settings_free> memory(
      web_process_memory_settings());
  auto context = adopt(
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data->get(),
                                      "memory-pressure-settings", memory.get(), nullptr)));
  // Main-frame requests that the policy signal cannot place are judged in the web
  // process, with the same domain as the handler (see web_process/navigation_guard.cpp).
  if (!settings.navigation_domain.empty()) {
    if (auto folder = navigation_guard_folder()) {
      webkit_web_context_set_web_extensions_directory(context.get(), folder->c_str());
      webkit_web_context_set_web_extensions_initialization_user_data(
          context.get(), g_variant_new_string(settings.navigation_domain.c_str()));
    }
  }
  if (kept) {
    const auto cookies = engine_data_folder(*settings.data_folder) / "cookies.sqlite";
    webkit_cookie_manager_set_persistent_storage(
        webkit_web_context_get_cookie_manager(context.get()), cookies.c_str(),
        WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  }

  // Custom schemes: secure, or an https page could not reach them (mixed content).
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context.get());
  for (const auto& [scheme, handler] : settings.custom_schemes) {
    webkit_web_context_register_uri_scheme(
        context.get(), scheme.c_str(), gtk::guarded<&on_scheme_request>, new std::string(scheme),
        [](gpointer s) { delete static_cast<std::string*>(s); });
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  }
  if (kept) contexts_.emplace(*settings.data_folder, retain(context.get()));
  return context;
}

Result<std::shared_ptr<WebView>> Engine::create_web_view(Window& parent, WebViewSettings settings) {
  // Everything here is synchronous on GTK: there is no engine start-up to wait for.
  auto* host = dynamic_cast<gtk::HostWindow*>(&parent);
  if (!host) return fail("not a window of this shell");
  if (gtk_bin_get_child(GTK_BIN(host->widget())))
    return fail("the window already holds a web view");

  auto context = web_context(settings);
  if (!context) return std::unexpected(context.error());
  // The context-wide halves of permission prompts and downloads, each serving this view.
  std::optional<std::filesystem::path> answers_file;
  if (auto folder = kept_folder(settings)) answers_file = *folder / "permissions.json";
  auto prompts = create_permission_prompts(context->get(), std::move(answers_file));
  auto downloads = create_downloads(context->get());

  const auto view = new_web_view(context->get(), settings, rendering_);
  apply_colours(view.get(), settings);
  GtkOverlay* overlay = place_in_window(host->widget(), view.get());
  const bool keys = settings.browser_accelerator_keys, menus = settings.default_context_menus;
  auto activation = settings.activation;
  auto web_view = std::make_shared<HostWebView>(std::move(settings), std::string(host->label()));
  web_view->attach(view.get(), host->widget());
  attach_parts(view.get(), overlay, keys, menus, std::move(activation), std::move(prompts),
               std::move(downloads));
  return web_view;
}

}  // namespace moorhaven::webkitgtk

#include "main/application.hpp"

#include <iterator>
#include <utility>

#include "context/content_server.hpp"
#include "page_scripts/page_scripts.hpp"
#include "webview/web_view_setup.hpp"

namespace moorhaven {

namespace {

// The document-start scripts in the order the engine must run them: the bridge's,
// then each extension's (wrapped so their names stay private), then the view's own.
std::vector<InitScript> assemble_init_scripts(const Application& app, std::string_view window_label,
                                              const WebViewSettings& settings) {
  std::vector<std::string> texts{
      scripts::host_marker_script(),
      scripts::invoke_script(app.invoke_key),
      scripts::metadata_script(window_label, settings.label),
      scripts::core_script(app.platform.engine->custom_scheme_origin(scripts::k_scheme_marker)),
  };
  for (const Extension& extension : app.extensions) {
    if (!extension.init_script.empty()) {
      texts.push_back(scripts::wrap_extension_script(extension.init_script));
    }
  }
  std::vector<InitScript> list;
  list.reserve(texts.size() + settings.init_scripts.size());
  for (std::string& text : texts) list.push_back(InitScript{std::move(text)});
  list.insert(list.end(), settings.init_scripts.begin(), settings.init_scripts.end());
  return list;
}

}  // namespace

void prepare_web_view(Application& app, std::string_view window_label, WebViewSettings& settings) {
  if (!settings.data_folder) settings.data_folder = app.profile_folder;
  settings.init_scripts = assemble_init_scripts(app, window_label, settings);

  // The local content answers with this web view's own origin in its CORS header.
  const WebViewEngine& engine = *app.platform.engine;
  std::string origin = settings.start_address
                           ? web_view_origin(*settings.start_address,
                                             [&engine](std::string_view s) {
                                               return engine.custom_scheme_origin(s);
                                             })
                           : std::string("null");
  settings.custom_schemes.emplace(
      std::string(k_content_scheme),
      [table = &app.context.content, origin = std::move(origin)](
          std::weak_ptr<WebView>, SchemeRequest request, SchemeResponder respond) {
        respond(serve_local_request(*table, request.url, origin));
      });
  settings.custom_schemes.emplace(std::string(k_command_scheme), app.bridge->scheme_handler());
  settings.on_message = app.bridge->message_handler();
  // Drag-and-drop events reach pages only through the bridge's event facility, which
  // grants no page a listener; the host still takes every drop so the page never does.
  settings.on_drag_drop = [](const DragDropEvent&) {};
}

}  // namespace moorhaven

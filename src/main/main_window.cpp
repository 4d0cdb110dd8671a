/*
 * Makes the main window and the one web view inside it from a site record, then ties the view to
 * that window's hand-out limits. An error from the shell or the engine is returned as it is.
 */
#include "main/main_window.hpp"

#include <utility>

#include "page_scripts/page_scripts.hpp"

namespace moorhaven {

Result<void> create_main_window(Application& app, SiteRecord record) {
  WindowDescription window{
      .label = std::string(k_main_label),
      .title = std::move(record.name),
      .inner_size = k_main_inner_size,
      .min_inner_size = k_main_min_inner_size,
  };

  WebViewSettings web_view;
  web_view.label = std::string(k_main_label);
  web_view.start_address = std::move(record.url);
  web_view.init_scripts.push_back(InitScript{std::string(scripts::link_target_script())});
  web_view.navigation_domain = record.domain;
  // One activation and one set of hand-out limits per window, for its navigations and
  // its pages' commands.
  web_view.activation = std::make_shared<Activation>(app.platform.engine->activation_source());
  auto hand_outs = std::make_shared<WindowHandOuts>(app.shell_open, web_view.activation);
  web_view.on_navigation = navigation_handler(std::move(record.domain), hand_outs);

  auto created = app.platform.shell->create_window(window);
  if (!created) return std::unexpected(created.error());

  // Fills the settings only now, after the window exists; the bridge's and extensions'
  // document-start scripts then go ahead of the link-target script pushed above.
  prepare_web_view(app, window.label, web_view);
  auto view = app.platform.engine->create_web_view(**created, std::move(web_view));
  if (!view) return std::unexpected(view.error());
  app.hand_outs->bind(*view, std::move(hand_outs));
  return {};
}

}  // namespace moorhaven

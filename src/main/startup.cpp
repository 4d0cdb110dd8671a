#include "main/startup.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "bridge/invoke_key.hpp"
#include "main/application.hpp"
#include "main/builtin_extensions.hpp"
#include "main/client_identifier.hpp"
#include "main/main_window.hpp"
#include "main/site_record.hpp"
#include "opener/opener.hpp"
#include "webview/web_view_setup.hpp"

namespace moorhaven {

namespace {

// What the builder collects before the application exists.
struct AppBuilder {
  std::string invoke_key;
  std::vector<Extension> extensions;
  std::function<Result<void>(Application&)> setup;
};

std::vector<std::string> local_origins(const WebViewEngine& engine) {
  return {engine.custom_scheme_origin(k_content_scheme),
          engine.custom_scheme_origin(k_command_scheme)};
}

}  // namespace

int run_client(std::string_view record_text, const StartupHooks& hooks) {
  // 1. The site record, before anything else exists.
  auto record = parse_site_record(record_text);
  if (!record) {
    hooks.fatal(record.error().message);
    return 1;
  }

  // One client per profile: a start on a profile that a running client holds becomes
  // a window of that client, so that two engines never write one profile at once.
  std::unique_ptr<ProfileClaim> claim;
  const auto profile = resolve_profile_folder(hooks.local_app_data_folder(), builtin::identifier);
  if (profile) {
    auto claimed = hooks.claim_profile(*profile);
    if (!claimed) {
      hooks.fatal("the app could not start: " + claimed.error().message);
      return 1;
    }
    if (!*claimed) return 0;
    claim = std::move(*claimed);
  }

  // 2. The builder, with the bridge's per-launch key.
  AppBuilder builder;
  builder.invoke_key = make_invoke_key(hooks.random_bytes());

  // 3. The link-opening extension. Addresses it hands out count against the limits of
  // the window that asked.
  auto hand_outs = std::make_shared<HandOutRegistry>();
  builder.extensions.push_back(make_opener_extension(
      hooks.shell_open,
      [hand_outs](const url::Url& address, const std::weak_ptr<WebView>& caller) -> Result<void> {
        auto window = hand_outs->find(caller);
        if (!window) return fail("the window is gone");
        // A command cannot show that the member asked for it: a page's hand-out.
        return window->hand_out(address, StartedBy::page);
      }));

  // 4. The set-up step owns the record from here on.
  // A later start's window gets the same record, so the step keeps the original and
  // gives each window its own copy.
  builder.setup = [record = std::make_shared<const SiteRecord>(std::move(*record))](
                      Application& app) { return create_main_window(app, *record); };

  // 5. The built-in context, on a short-lived thread with a large stack.
  std::optional<AppContext> context;
  const bool started = hooks.run_on_thread(k_context_thread_stack, [&] {
    context.emplace(build_app_context(builtin::identifier, hooks.load_default_window_icon()));
  });
  if (!started || !context) {
    hooks.fatal("unable to create thread with 8MiB stack");
    return 1;
  }

  // 6. The application: window shell, engine (with its runtime check), extensions.
  auto platform = hooks.create_platform(*context);
  if (!platform) {
    hooks.fatal("the app could not start: " + platform.error().message);
    return 1;
  }
  Application app{
      .context = std::move(*context),
      .invoke_key = std::move(builder.invoke_key),
      .extensions = std::move(builder.extensions),
      .platform = std::move(*platform),
      .bridge = nullptr,
      .shell_open = hooks.shell_open,
      .hand_outs = std::move(hand_outs),
      .profile_folder = profile,
  };
  for (Extension& extension : builtin_extensions()) app.extensions.push_back(std::move(extension));
  app.bridge = std::make_shared<Bridge>(app.invoke_key, app.extensions, app.context.permissions,
                                        local_origins(*app.platform.engine));

  // 7. The event loop; its first event runs the set-up step, once.
  auto setup = std::move(builder.setup);
  return app.platform.shell->run([&] {
    if (!setup) return;
    auto step = std::exchange(setup, nullptr);
    if (auto done = step(app); !done) {
      hooks.fatal("Failed to setup app: error encountered during setup hook: " +
                  done.error().message);
    }
    if (claim) claim->serve([&app, step = std::move(step)] { return step(app); });
  });
}

}  // namespace moorhaven

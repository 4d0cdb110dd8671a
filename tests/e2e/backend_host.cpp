// A host for the Linux backend alone: the real GTK shell and WebKitGTK engine with a
// record of the test's own, so that what the backend promises (script order, the
// message channel and its senders, custom schemes answered from another thread,
// scripts evaluated from another thread, which navigations are judged) is seen apart
// from the program's own policy and page scripts. Every event is one JSON line on
// standard output.
//
// Usage: moorhaven_backend_host START-ADDRESS
#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <mutex>
#include <thread>

#include "platform/platform.hpp"

namespace {

std::mutex output;

void emit(const nlohmann::json& event) {
  std::lock_guard lock(output);
  std::cout << event.dump() << std::endl;
}

moorhaven::InitScript marker(const char* name) {
  return {std::string("(window.__order = window.__order || []).push(") +
          nlohmann::json(name).dump() + ");"};
}

}  // namespace

int main(int argc, char** argv) {
  using namespace moorhaven;
  if (argc != 2) {
    std::fprintf(stderr, "usage: moorhaven_backend_host START-ADDRESS\n");
    return 2;
  }
  auto start = url::parse(argv[1]);
  if (!start) return 2;
  auto platform = os::create_platform(AppContext{});
  if (!platform) {
    std::fprintf(stderr, "%s\n", platform.error().message.c_str());
    return 1;
  }
  std::shared_ptr<WebView> kept;
  const int status = platform->shell->run([&] {
    auto window = platform->shell->create_window(
        {.label = "main", .title = "Backend host", .inner_size = {800, 600}, .min_inner_size = {}});
    if (!window) std::exit(1);

    WebViewSettings settings;
    settings.start_address = *start;
    settings.data_folder = os::local_app_data_folder().value() + "/moorhaven-backend-host";
    // Deliberately out of alphabetical order: the engine must keep ours.
    settings.init_scripts = {marker("c"), marker("a"), marker("b")};
    settings.on_navigation = [](const url::Url& address, StartedBy) {
      emit({{"event", "navigation"}, {"url", address.href()}});
      return address.hostname() == "127.0.0.1" || address.scheme() == "about"
                 ? NavigationDecision::allow
                 : NavigationDecision::refuse;
    };
    settings.on_message = [](std::weak_ptr<WebView> view, PostedMessage message) {
      emit({{"event", "message"},
            {"body", message.body},
            {"origin", message.origin},
            {"url", message.url}});
      // Answer from another thread, as the bridge's workers do.
      std::thread([view, body = message.body] {
        if (auto alive = view.lock()) {
          alive->evaluate_script("report('evaluated', {echo: " + nlohmann::json(body).dump() +
                                 "});");
        }
      }).detach();
    };
    settings.custom_schemes["hostcall"] = [](std::weak_ptr<WebView>, SchemeRequest request,
                                             SchemeResponder respond) {
      nlohmann::json seen = {
          {"method", request.method}, {"url", request.url}, {"body", request.body}};
      for (const auto& [name, value] : request.headers) seen["headers"][name] = value;
      std::thread([seen, respond = std::move(respond)] {
        respond(SchemeResponse{
            .status = 201,
            .headers = {{"Content-Type", "application/json"}, {"Access-Control-Allow-Origin", "*"}},
            .body = seen.dump()});
      }).detach();
    };
    settings.on_drag_drop = [](const DragDropEvent& event) {
      static constexpr const char* kinds[] = {"enter", "over", "drop", "leave"};
      nlohmann::json paths = nlohmann::json::array();
      for (const auto& path : event.paths) paths.push_back(path);
      emit({{"event", "drag"},
            {"kind", kinds[static_cast<int>(event.kind)]},
            {"paths", paths},
            {"x", event.position.x},
            {"y", event.position.y}});
    };
    auto view = platform->engine->create_web_view(**window, std::move(settings));
    if (!view) std::exit(1);
    kept = *view;
  });
  emit({{"event", "exit"}, {"status", status}});
  return status;
}

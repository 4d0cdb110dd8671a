// Prints the document-start scripts as the client assembles them, so the browser tests
// run exactly the product's texts. Usage:
//   render_page_scripts --key KEY [--scheme-origin 'http://{scheme}.localhost']
//                       [--window-label main] [--webview-label main]
// {scheme} stands where the engine writes a custom scheme's name in its origin.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "opener/opener.hpp"
#include "page_scripts/page_scripts.hpp"

namespace scripts = moorhaven::scripts;

namespace {

// Reads options as name/value pairs. The loop needs i + 1 < argc, so a last name with no value
// after it is ignored rather than reported.
int run(int argc, char** argv) {
  std::string key;
  std::string origin_pattern = "http://{scheme}.localhost";
  std::string window_label = "main";
  std::string webview_label = "main";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i];
    if (name == "--key")
      key = argv[i + 1];
    else if (name == "--scheme-origin")
      origin_pattern = argv[i + 1];
    else if (name == "--window-label")
      window_label = argv[i + 1];
    else if (name == "--webview-label")
      webview_label = argv[i + 1];
    else {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      return 2;
    }
  }
  // The pattern must hold the literal {scheme}. Only its first occurrence is replaced, and 8 is
  // that placeholder's length.
  const auto at = origin_pattern.find("{scheme}");
  if (key.empty() || at == std::string::npos) {
    std::fprintf(stderr, "usage: render_page_scripts --key KEY [--scheme-origin PATTERN]\n");
    return 2;
  }
  // The engine's marker takes the placeholder's place, which is the form core_script expects to
  // split.
  origin_pattern.replace(at, 8, scripts::k_scheme_marker);

  nlohmann::json list = nlohmann::json::array();
  // The JSON array keeps insertion order, so the add calls below set the order the scripts are
  // printed in.
  auto add = [&list](std::string_view name, std::string source) {
    list.push_back({{"name", name}, {"source", std::move(source)}});
  };
  add("host_marker", scripts::host_marker_script());
  add("invoke", scripts::invoke_script(key));
  add("metadata", scripts::metadata_script(window_label, webview_label));
  add("core", scripts::core_script(origin_pattern));
  // Extension scripts go through wrap_extension_script, while link_target is added unwrapped.
  add("opener_click", scripts::wrap_extension_script(moorhaven::opener::click_script));
  add("path", scripts::wrap_extension_script(scripts::path_script()));
  add("listeners", scripts::wrap_extension_script(scripts::listeners_script()));
  add("drag_region", scripts::wrap_extension_script(scripts::drag_region_script()));
  add("link_target", std::string(scripts::link_target_script()));

  // The WebView2 host channel script sits under its own key, outside the ordered list.
  const nlohmann::json out = {
      {"host_channel_webview2", std::string(scripts::host_channel_webview2_script())},
      {"scripts", list},
  };
  // Everything goes out as one JSON line on standard output.
  std::cout << out.dump() << '\n';
  return 0;
}

}  // namespace

// Usage errors return 2 from run, and any exception is reported on standard error and ends with
// status 1.
int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "render_page_scripts: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "render_page_scripts: an exception of unknown type\n");
  }
  return 1;
}

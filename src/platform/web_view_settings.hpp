#pragma once
// What a window hands to the web view layer: one record per web view. Every field
// starts at the value this program uses unless the main window sets it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/scheme_exchange.hpp"
#include "navigation/activation.hpp"
#include "navigation/decision.hpp"
#include "url/url.hpp"

namespace moorhaven {

class WebView;

// A script the engine runs at the start of every document, in every frame.
struct InitScript {
  std::string source;
};

enum class Theme { light, dark };
enum class ScrollBarStyle { engine_default, fluent_overlay };

struct Proxy {
  enum class Kind { none, http, socks5 } kind = Kind::none;
  std::string host;
  std::uint16_t port = 0;
};

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct PhysicalPoint {
  int x = 0, y = 0;
};

struct DragDropEvent {
  enum class Kind { enter, over, drop, leave } kind = Kind::leave;
  std::vector<std::string> paths;  // UTF-8; enter and drop
  PhysicalPoint position;          // relative to the web view; not for leave
};
using DragDropHandler = std::function<void(const DragDropEvent&)>;

struct WebViewSettings {
  std::string label = "main";
  std::optional<url::Url> start_address;
  bool visible = true;
  bool focused = true;
  std::optional<std::string> data_folder;  // UTF-8, '/' between the parts the program adds
  bool incognito = false;
  std::optional<std::string> profile_name;
  std::optional<std::string> user_agent;
  std::optional<std::string> additional_browser_arguments;
  Proxy proxy;
  bool autoplay = true;
  bool devtools = false;
  bool zoom_hotkeys = false;
  bool back_forward_swipe = false;
  bool default_context_menus = true;
  bool browser_accelerator_keys = true;
  bool general_autofill = true;
  bool javascript_disabled = false;
  bool transparent = false;
  std::optional<Rgba> background_colour;
  std::optional<Theme> theme;  // absent: follow the window's theme
  bool browser_extensions = false;
  ScrollBarStyle scroll_bar_style = ScrollBarStyle::engine_default;
  bool secure_custom_schemes = false;
  bool drag_drop_handler = true;
  std::vector<InitScript> init_scripts;
  std::map<std::string, SchemeHandler> custom_schemes;
  NavigationHandler on_navigation;
  // The window's activation (what the member's presses buy its pages), shared by its
  // hand-outs and whatever else of the engine's a press lets a page do. A backend that
  // sees the presses reports them to it.
  std::shared_ptr<Activation> activation;
  // The domain that `on_navigation` keeps in the window, for an engine that cannot ask
  // the handler in time about every navigation and judges those with decide_navigation
  // where they start (WebKitGTK's web process). Empty: only the handler judges.
  std::string navigation_domain;
  MessageHandler on_message;
  DragDropHandler on_drag_drop;  // where host drag-and-drop events go
};

}  // namespace moorhaven

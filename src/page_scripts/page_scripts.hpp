#pragma once
// The scripts injected at the start of every document, as the web view gets them.
// Each is a JavaScript file built into the program; the few values a script needs are
// written into it as JSON literals when the list is assembled, so no value can end a
// string early and turn into code.
//
// The order the engine runs them in: the message channel (the backend's own), then
//   host_marker_script, invoke_script, metadata_script, core_script,
//   each extension's script through wrap_extension_script (the opener's
//   click script, opener::click_script, first, then path_script, listeners_script,
//   drag_region_script),
//   the web view's own scripts (link_target_script).
#include <span>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace moorhaven::scripts {

// The scheme name whose origin the engine is asked for (custom_scheme_origin); where
// the name shows up in the answer tells where any scheme's name goes.
inline constexpr std::string_view k_scheme_marker = "moorhavenschememarker";

// Defines isHostApp and creates __HOST_INTERNALS__ with an empty plugins object.
std::string host_marker_script();
// The transport (__HOST_INTERNALS__.postMessage), holding the per-launch invoke key.
std::string invoke_script(std::string_view invoke_key);
// __HOST_INTERNALS__.metadata with the window's and the web view's labels.
std::string metadata_script(std::string_view window_label, std::string_view webview_label);
// invoke, callbacks, convertFileSrc, ipc and the rest of the bridge's page side.
// `marker_origin` is the engine's custom_scheme_origin(k_scheme_marker). An origin
// that does not contain the marker exactly once is a defect of the engine backend:
// the program stops with a diagnostic.
std::string core_script(std::string_view marker_origin);

// WebView2's message channel: the frozen page-global hostChannel whose postMessage
// passes a string to window.chrome.webview.postMessage. Registered before the list.
std::string_view host_channel_webview2_script();

// Extension scripts, unwrapped: the built-in extensions' path separators, listener
// removal and drag regions.
std::string_view path_script();
std::string_view listeners_script();
std::string_view drag_region_script();
// The web view's own script: link targets and window.open stay in the document.
std::string_view link_target_script();

// "(function () { " + script + " })();" — an extension's names stay out of the page's
// global scope.
std::string wrap_extension_script(std::string_view script);

// The building blocks, for the tests and for anyone assembling a list by hand.

// A JavaScript literal for a string: its JSON text, with <, > and & escaped too so the
// literal stays one even inside an HTML script element.
std::string js_string_literal(std::string_view text);

// How a custom scheme's address is written on this engine: before_name + scheme +
// after_name + "/" + encoded path.
struct SchemeAddressFormat {
  std::string before_name;
  std::string after_name;
};
Result<SchemeAddressFormat> scheme_address_format(std::string_view marker_origin);

// Replaces each placeholder, which must occur exactly once in `script`, by its value,
// in one pass, so a value that happens to contain a placeholder's text stays as it is.
struct Substitution {
  std::string_view placeholder;
  std::string value;
};
Result<std::string> fill_placeholders(std::string_view script,
                                      std::span<const Substitution> substitutions);

}  // namespace moorhaven::scripts

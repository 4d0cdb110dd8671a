/*
 * Builds the JavaScript that the program puts into pages from templates embedded in the
 * executable. Templates with placeholders get their values through fill_placeholders, and each
 * value is a JSON literal in which no '<', '>' or '&' remains. Scripts without placeholders are
 * returned as the embedded text. A template that cannot be filled, or a marker origin that cannot
 * be split, stops the process, since both come from the build.
 */
#include "page_scripts/page_scripts.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace moorhaven::scripts {

namespace embedded {
extern const std::string_view host_marker_js;
extern const std::string_view transport_js;
extern const std::string_view metadata_js;
extern const std::string_view core_js;
extern const std::string_view host_channel_webview2_js;
extern const std::string_view path_js;
extern const std::string_view listeners_js;
extern const std::string_view drag_region_js;
extern const std::string_view link_target_js;
}  // namespace embedded

namespace {

// Every placeholder in the scripts starts with this; a leftover one is a defect.
constexpr std::string_view k_placeholder_prefix = "__PARAM_";

std::string escape_for_script(std::string json_text) {
  std::string out;
  out.reserve(json_text.size());
  for (char c : json_text) {
    switch (c) {
      case '<':
        out += "\\u003c";
        break;
      case '>':
        out += "\\u003e";
        break;
      case '&':
        out += "\\u0026";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string js_literal(const nlohmann::json& value) {
  // ASCII only: U+2028 and U+2029 leave as escapes too. Bytes that are not UTF-8
  // become U+FFFD rather than an exception.
  return escape_for_script(value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace));
}

// The templates are built into the program and checked by the tests, so a failure
// here is a defect of the build, not something a user can cause.
[[noreturn]] void stop(std::string_view what, const Error& error) {
  std::fprintf(stderr, "page script %.*s: %s\n", static_cast<int>(what.size()), what.data(),
               error.message.c_str());
  std::abort();
}

// `what` names the script in the message that stop prints before aborting.
std::string render(std::string_view what, std::string_view script,
                   std::span<const Substitution> substitutions) {
  auto filled = fill_placeholders(script, substitutions);
  if (!filled) stop(what, filled.error());
  return std::move(*filled);
}

// Counts matches that do not overlap, because the search resumes after each one: "aaa" holds "aa"
// once.
std::size_t count_occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

}  // namespace

std::string js_string_literal(std::string_view text) {
  return js_literal(nlohmann::json(std::string(text)));
}

// Splits an origin in which k_scheme_marker stands for the scheme's name. Given X + marker + Y,
// before_name is X and after_name is Y. Zero or two markers fail, since either leaves the split
// unclear.
Result<SchemeAddressFormat> scheme_address_format(std::string_view marker_origin) {
  if (count_occurrences(marker_origin, k_scheme_marker) != 1) {
    return fail("the custom-scheme origin \"" + std::string(marker_origin) +
                "\" does not name the scheme exactly once");
  }
  const std::size_t at = marker_origin.find(k_scheme_marker);
  return SchemeAddressFormat{std::string(marker_origin.substr(0, at)),
                             std::string(marker_origin.substr(at + k_scheme_marker.size()))};
}

// Checks everything before writing anything: every placeholder carries the prefix and occurs
// exactly once, and no prefixed name is left without a value. The first failure, in the order the
// substitutions are given, is returned.
Result<std::string> fill_placeholders(std::string_view script,
                                      std::span<const Substitution> substitutions) {
  struct Site {
    std::size_t at;
    const Substitution* substitution;
  };
  std::vector<Site> sites;
  for (const Substitution& substitution : substitutions) {
    if (!substitution.placeholder.starts_with(k_placeholder_prefix)) {
      return fail("placeholder " + std::string(substitution.placeholder) + " lacks the prefix " +
                  std::string(k_placeholder_prefix));
    }
    const std::size_t count = count_occurrences(script, substitution.placeholder);
    if (count != 1) {
      return fail("placeholder " + std::string(substitution.placeholder) + " occurs " +
                  std::to_string(count) + " times instead of once");
    }
    sites.push_back({script.find(substitution.placeholder), &substitution});
  }
  // Any other placeholder left in the script would reach the page as a bare name.
  if (count_occurrences(script, k_placeholder_prefix) != substitutions.size()) {
    return fail("the script has placeholders that were given no value");
  }
  // Sorted so that one forward pass copies the text between sites. Values are inserted as they are
  // and never searched again, so a value that contains a placeholder name stays literal.
  std::sort(sites.begin(), sites.end(), [](const Site& a, const Site& b) { return a.at < b.at; });

  std::string out;
  std::size_t copied = 0;
  for (const Site& site : sites) {
    out.append(script.substr(copied, site.at - copied));
    out.append(site.substitution->value);
    // For example, "a__PARAM_X__b" with X set to "1" appends "a", then "1", and the final append
    // adds "b".
    copied = site.at + site.substitution->placeholder.size();
  }
  out.append(script.substr(copied));
  return out;
}

std::string host_marker_script() {
  return std::string(embedded::host_marker_js);
}

std::string invoke_script(std::string_view invoke_key) {
  // The key goes in as a quoted, escaped string literal, never as raw script text.
  const Substitution values[] = {{"__PARAM_INVOKE_KEY__", js_string_literal(invoke_key)}};
  return render("transport", embedded::transport_js, values);
}

std::string metadata_script(std::string_view window_label, std::string_view webview_label) {
  const Substitution values[] = {
      {"__PARAM_WINDOW_LABEL__", js_string_literal(window_label)},
      {"__PARAM_WEBVIEW_LABEL__", js_string_literal(webview_label)},
  };
  return render("metadata", embedded::metadata_js, values);
}

std::string core_script(std::string_view marker_origin) {
  auto format = scheme_address_format(marker_origin);
  if (!format) stop("core", format.error());
  // Both halves reach the script as one object literal.
  const nlohmann::json address = {{"beforeName", format->before_name},
                                  {"afterName", format->after_name}};
  const Substitution values[] = {{"__PARAM_SCHEME_ADDRESS__", js_literal(address)}};
  return render("core", embedded::core_js, values);
}

// These scripts have no placeholders, so each is returned as a view of the embedded text.
std::string_view host_channel_webview2_script() {
  return embedded::host_channel_webview2_js;
}
std::string_view path_script() {
  return embedded::path_js;
}
std::string_view listeners_script() {
  return embedded::listeners_js;
}
std::string_view drag_region_script() {
  return embedded::drag_region_js;
}
std::string_view link_target_script() {
  return embedded::link_target_js;
}

// Inside a function that runs at once, the script's own var and function declarations stay local
// instead of joining the page's global scope.
std::string wrap_extension_script(std::string_view script) {
  std::string wrapped = "(function () { ";
  wrapped += script;
  wrapped += " })();";
  return wrapped;
}

}  // namespace moorhaven::scripts

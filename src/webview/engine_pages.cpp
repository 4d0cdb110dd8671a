#include "webview/engine_pages.hpp"

#include <utility>

namespace moorhaven::pages {

namespace embedded {
extern const std::string_view crash_html;
extern const std::string_view load_error_html;
}  // namespace embedded

namespace {

// Replaces every `{{name}}` of the template; each value is escaped first.
std::string fill(std::string_view page,
                 std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  std::string out;
  out.reserve(page.size() + 256);
  std::size_t at = 0;
  while (at < page.size()) {
    const std::size_t open = page.find("{{", at);
    const std::size_t close = open == page.npos ? page.npos : page.find("}}", open + 2);
    if (close == page.npos) break;
    out.append(page, at, open - at);
    const std::string_view name = page.substr(open + 2, close - open - 2);
    for (const auto& [key, value] : values) {
      if (key == name) out += escape_html(value);
    }
    at = close + 2;
  }
  out.append(page.substr(std::min(at, page.size())));
  return out;
}

}  // namespace

std::string escape_html(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string crash_page(Stop why, std::string_view address) {
  const std::string_view detail =
      why == Stop::exceeded_memory
          ? "It was using too much of this computer's memory, so it was stopped."
          : "The part of the app that shows pages ended unexpectedly.";
  return fill(embedded::crash_html, {{"detail", detail}, {"address", address}});
}

std::string load_error_page(std::string_view address, std::string_view reason) {
  return fill(embedded::load_error_html, {{"address", address}, {"reason", reason}});
}

}  // namespace moorhaven::pages

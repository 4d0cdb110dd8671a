/*
 * Builds the crash and load-error pages from the two embedded HTML templates. crash_page and
 * load_error_page pick English texts, pass each through the language's translate via in, and hand
 * fill a list of named values. fill copies the template, replaces each {{name}} with its escaped
 * value, and keeps or drops each {{?name}}…{{/name}} section depending on whether that name has a
 * value. The shown address goes through shortened first, so a long one is cut to about 120 bytes
 * before it is escaped.
 */
#include "webview/engine_pages.hpp"

#include <optional>
#include <utility>

#include "core/utf8.hpp"

namespace moorhaven::pages {

namespace embedded {
extern const std::string_view crash_html;
extern const std::string_view load_error_html;
}  // namespace embedded

namespace {

using Values = std::initializer_list<std::pair<std::string_view, std::optional<std::string_view>>>;

// Marks the pages' texts for the message catalogue (po/); the backend's `translate`
// looks them up when a page is made.
#define N_(text) text

// A missing translate function, a null result or an empty string all fall back to the English
// text, so a page never shows a blank title or label.
const char* in(const PageLanguage& language, const char* english) {
  const char* text = language.translate ? language.translate(english) : nullptr;
  return text && *text ? text : english;
}

std::string_view direction(const PageLanguage& language) {
  return language.right_to_left ? "rtl" : "ltr";
}

// The first pair with a matching key wins. A key given with nullopt returns nullopt, the same as
// an absent key, so either one hides a {{?name}} section.
std::optional<std::string_view> value_of(Values values, std::string_view name) {
  for (const auto& [key, value] : values) {
    if (key == name) return value;
  }
  return std::nullopt;
}

// Replaces every `{{name}}` of the template with its value, escaped; `{{?name}}…{{/name}}`
// keeps what it encloses only when `name` has a value.
std::string fill(std::string_view page, Values values) {
  std::string out;
  out.reserve(page.size() + 256);
  std::size_t at = 0;
  // Example: "a{{?r}}<b>{{r}}</b>{{/r}}" with r = "x&y" gives "a<b>x&amp;y</b>", and without r it
  // gives "a". An unclosed "{{" ends the loop, and the rest is copied as it stands.
  while (at < page.size()) {
    const std::size_t open = page.find("{{", at);
    const std::size_t close = open == page.npos ? page.npos : page.find("}}", open + 2);
    if (close == page.npos) break;
    out.append(page, at, open - at);
    std::string_view name = page.substr(open + 2, close - open - 2);
    at = close + 2;
    // A closing marker reached here ends a section that was kept, so only the marker is dropped.
    if (name.starts_with('/')) continue;
    if (name.starts_with('?')) {
      name.remove_prefix(1);
      if (value_of(values, name)) continue;
      const std::string end = "{{/" + std::string(name) + "}}";
      const std::size_t skip = page.find(end, at);
      // A skipped section whose closing marker is missing runs to the end of the page.
      at = skip == page.npos ? page.size() : skip + end.size();
      continue;
    }
    if (auto value = value_of(values, name)) out += escape_html(*value);
  }
  out.append(page.substr(std::min(at, page.size())));
  return out;
}

}  // namespace

std::string escape_html(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Every byte other than these five is copied unchanged, UTF-8 sequences included.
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

std::string shortened(std::string_view text) {
  if (text.size() <= k_shown_address_bytes) return std::string(text);
  // Cut where no UTF-8 sequence is split: the head ends, and the tail starts, before a
  // lead byte.
  const std::size_t head = utf8_prefix(text, k_shown_address_bytes * 2 / 3).size();
  // Example: 200 ASCII bytes keep a head of 80 and a tail from byte 160, giving 80 + the 3-byte
  // ellipsis + 40 = 123 bytes.
  std::size_t tail = text.size() - (k_shown_address_bytes - head);
  while (tail < text.size() && (text[tail] & 0xC0) == 0x80) ++tail;
  return std::string(text.substr(0, head)) + "\u2026" + std::string(text.substr(tail));
}

std::string crash_page(Stop why, std::string_view address, std::optional<std::string_view> reload,
                       const PageLanguage& language) {
  // Stop::crashed gets the generic text. N_ only marks both strings for the catalogue, and in
  // translates whichever one is chosen.
  const char* detail =
      why == Stop::exceeded_memory
          ? N_("It was using too much of this computer's memory, so it was stopped.")
          : N_("The part of the app that shows pages ended unexpectedly.");
  return fill(embedded::crash_html, {{"lang", language.tag},
                                     {"dir", direction(language)},
                                     {"title", in(language, N_("This page stopped working"))},
                                     {"detail", in(language, detail)},
                                     {"reload_hint", in(language, N_("Reload to open it again."))},
                                     {"reload_label", in(language, N_("Reload"))},
                                     {"address", shortened(address)},
                                     {"reload", reload}});
}

std::string load_error_page(std::string_view address, std::string_view reason,
                            std::optional<std::string_view> retry, const PageLanguage& language) {
  return fill(
      embedded::load_error_html,
      {{"lang", language.tag},
       {"dir", direction(language)},
       {"title", in(language, N_("The site could not be reached"))},
       {"advice", in(language, N_("Check the connection to the internet, then try again."))},
       {"retry_label", in(language, N_("Retry"))},
       {"address", shortened(address)},
       {"reason", reason},
       {"retry", retry}});
}

}  // namespace moorhaven::pages

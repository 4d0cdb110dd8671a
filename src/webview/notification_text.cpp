#include "webview/notification_text.hpp"

namespace moorhaven {

namespace {

constexpr char32_t k_replacement = 0xFFFD;

// The code point at the front of `text`, taken off it; malformed or overlong sequences,
// surrogates and values past U+10FFFF come out as one U+FFFD per byte.
char32_t take_code_point(std::string_view& text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t value = 0;
  char32_t smallest = 0;
  if (lead < 0x80) {
    text.remove_prefix(1);
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  }
  bool valid = length != 0 && text.size() >= length;
  for (std::size_t i = 1; valid && i < length; ++i) {
    valid = (byte(i) & 0xC0) == 0x80;
    value = (value << 6) | (byte(i) & 0x3F);
  }
  valid = valid && value >= smallest && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
  text.remove_prefix(valid ? length : 1);
  return valid ? value : k_replacement;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool is_control(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The embeddings, overrides and isolates, which turn the text around them.
bool is_bidi_formatting(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool is_line_break(char32_t c) {
  return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
}

// `text` cleaned up to `limit` characters; one character past the limit is cut, with
// whatever blanks it leaves at the end, for the ellipsis.
std::string clean(std::string_view text, std::size_t limit, bool one_line, bool escape) {
  std::u32string kept;
  while (!text.empty() && kept.size() <= limit) {
    char32_t c = take_code_point(text);
    if (c == '\r' && !text.empty() && text.front() == '\n') continue;  // one break of CR LF
    if (is_line_break(c)) c = one_line ? U' ' : U'\n';
    if (c == '\t') c = ' ';
    if ((c != '\n' && is_control(c)) || is_bidi_formatting(c)) continue;
    kept += c;
  }
  if (kept.size() > limit) {
    kept.resize(limit - 1);
    while (!kept.empty() && (kept.back() == ' ' || kept.back() == '\n')) kept.pop_back();
    kept += U'\u2026';
  }
  std::string out;
  out.reserve(kept.size());
  for (const char32_t c : kept) {
    if (!escape) {
      append_utf8(out, c);
      continue;
    }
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
        out += "&apos;";
        break;
      default:
        append_utf8(out, c);
    }
  }
  return out;
}

}  // namespace

NotificationText notification_text(std::string_view title, std::string_view body,
                                   bool body_markup) {
  return {clean(title, k_notification_title_characters, true, false),
          clean(body, k_notification_body_characters, false, body_markup)};
}

}  // namespace moorhaven

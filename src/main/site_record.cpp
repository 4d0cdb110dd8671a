#include "main/site_record.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/utf8.hpp"
#include "url/encoding.hpp"

namespace moorhaven {

namespace {

const std::string* string_member(const nlohmann::json& record, const char* key) {
  if (!record.is_object()) return nullptr;
  auto member = record.find(key);
  if (member == record.end() || !member->is_string()) return nullptr;
  return member->get_ptr<const std::string*>();
}

// Length of the well-formed UTF-8 sequence that starts at text[at], or 0.
std::size_t utf8_sequence(std::string_view text, std::size_t at) {
  std::size_t subpart = 0;
  return url::detail::utf8_sequence_length(text.substr(at), subpart);
}

std::string hex_byte(unsigned char byte) {
  char out[8];
  std::snprintf(out, sizeof out, "<0x%02X>", byte);
  return out;
}

// Names the encoding of a record written as UTF-16 or UTF-32, by its byte order mark or,
// without one, by where the zero bytes of its first (ASCII) characters fall.
std::optional<std::string> wide_encoding(std::string_view text) {
  const auto starts = [&](std::string_view prefix) { return text.starts_with(prefix); };
  using namespace std::string_view_literals;
  if (starts("\xFF\xFE\0\0"sv)) return "UTF-32 (little-endian, with a byte order mark)";
  if (starts("\0\0\xFE\xFF"sv)) return "UTF-32 (big-endian, with a byte order mark)";
  if (starts("\xFF\xFE"sv)) return "UTF-16 (little-endian, with a byte order mark)";
  if (starts("\xFE\xFF"sv)) return "UTF-16 (big-endian, with a byte order mark)";
  // Without a mark: a whole number of code units, the first (ASCII) ones half zero.
  if (text.size() < 2 || text.size() % 2 != 0) return std::nullopt;
  const auto zero = [&](std::size_t i) { return i < text.size() && text[i] == '\0'; };
  const bool units32 = text.size() % 4 == 0;
  if (units32 && zero(0) && zero(1) && zero(2) && !zero(3)) return "UTF-32 (big-endian)";
  if (units32 && !zero(0) && zero(1) && zero(2) && zero(3)) {
    return "UTF-32 (little-endian)";
  }
  // Two characters where there are that many, so a lone zero byte is not taken for one.
  const bool two = text.size() >= 4;
  if (zero(0) && !zero(1) && (!two || (zero(2) && !zero(3)))) return "UTF-16 (big-endian)";
  if (!zero(0) && zero(1) && (!two || (!zero(2) && zero(3)))) return "UTF-16 (little-endian)";
  return std::nullopt;
}

// A record that is not UTF-8 fails here, before the JSON reader, which would report the
// first odd byte as a syntax error (or a UTF-16 text as ending at its second byte), and
// so does one with a zero byte, which no JSON text holds.
std::optional<std::string> encoding_error(std::string_view text) {
  if (auto wide = wide_encoding(text)) {
    return "parse error at line 1, column 1: the text is " + *wide + ", not UTF-8";
  }
  std::size_t line = 1, line_start = 0;
  for (std::size_t at = 0; at < text.size();) {
    // The JSON reader takes a zero byte for the end of the text, so a record would
    // load with anything after one.
    if (text[at] == '\0') {
      return "parse error at line " + std::to_string(line) + ", column " +
             std::to_string(at - line_start + 1) + ": the text holds a zero byte";
    }
    const std::size_t length = utf8_sequence(text, at);
    if (length == 0) {
      return "parse error at line " + std::to_string(line) + ", column " +
             std::to_string(at - line_start + 1) + ": the text is not UTF-8: invalid byte " +
             hex_byte(static_cast<unsigned char>(text[at]));
    }
    if (text[at] == '\n') {
      ++line;
      line_start = at + 1;
    }
    at += length;
  }
  return std::nullopt;
}

// The reader quotes the text it read up to the error ("last read: '…'", "number overflow
// parsing '…'"), which can be a whole unterminated string or a number of any length; the
// diagnostic keeps the quote's end, where the error is. The quoted text is taken from the
// reader itself, never searched for in the message: a record's string may hold anything,
// a quote mark and "; expected" included.
std::string shorten_quote(std::string message, std::string_view token) {
  constexpr std::size_t keep = 40;
  if (token.size() <= keep + 3) return message;
  for (std::string_view marker : {"; last read: '", "number overflow parsing '"}) {
    const std::size_t at = message.find(marker);
    if (at == std::string::npos) continue;
    const std::size_t start = at + marker.size();
    if (message.compare(start, token.size(), token) != 0) continue;
    std::size_t cut = token.size() - keep;
    // Never start inside a UTF-8 sequence.
    while (cut < token.size() && (static_cast<unsigned char>(token[cut]) & 0xC0) == 0x80) ++cut;
    return message.replace(start, token.size(), "..." + std::string(token.substr(cut)));
  }
  return message;
}

// Builds the record's JSON value like the reader's own parse, and remembers where an
// error was found: only syntax errors carry their line and column in the reader's text,
// a number too large for it does not.
struct RecordReader : nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
  using json_sax_dom_parser::json_sax_dom_parser;
  std::size_t error_at = 0;
  std::string last_token;

  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
    error_at = position;
    last_token = token;
    return json_sax_dom_parser::parse_error(position, token, error);
  }
};

std::string line_and_column(std::string_view text, std::size_t position) {
  position = std::min(position, text.size());
  const std::string_view before = text.substr(0, position);
  const std::size_t line_start =
      before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
  const auto lines = std::count(before.begin(), before.end(), '\n');
  return "line " + std::to_string(lines + 1) + ", column " + std::to_string(position - line_start);
}

}  // namespace

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = utf8_sequence(text, at);
    const auto lead = static_cast<unsigned char>(text[at]);
    if (length == 0) {
      out += hex_byte(lead);
      ++at;
      continue;
    }
    // C0 controls, DEL and the C1 controls (U+0080 to U+009F, lead byte 0xC2).
    unsigned code = 0;
    if (lead < 0x20 || lead == 0x7F) code = lead;
    if (lead == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0) {
      code = static_cast<unsigned char>(text[at + 1]);
    }
    if (code != 0 || lead == 0) {
      char escaped[12];
      std::snprintf(escaped, sizeof escaped, "<U+%04X>", code);
      out += escaped;
    } else {
      out.append(text, at, length);
    }
    at += length;
  }
  return out;
}

Result<SiteRecord> parse_site_record(std::string_view text) {
  if (auto error = encoding_error(text)) return fail("app.json: " + *error);
  nlohmann::json record;
  RecordReader reader(record);
  try {
    nlohmann::json::sax_parse(text, &reader);
  } catch (const nlohmann::json::parse_error& error) {
    // The reader's description already carries the line and column.
    return fail("app.json: " + printable(shorten_quote(error.what(), reader.last_token)));
  } catch (const nlohmann::json::exception& error) {
    return fail("app.json: " + printable(shorten_quote(error.what(), reader.last_token)) + " at " +
                line_and_column(text, reader.error_at));
  }

  const std::string* url_text = string_member(record, "url");
  if (url_text == nullptr) return fail("url");
  auto url = url::parse(*url_text);
  if (!url) return fail("url: " + std::string(url.error().kind));

  const std::string* domain = string_member(record, "domain");
  if (domain == nullptr) return fail("domain");
  const std::string* name = string_member(record, "name");
  if (name == nullptr) return fail("name");

  return SiteRecord{*name, std::move(*url), *domain};
}

std::vector<std::string> site_record_warnings(std::string_view text) {
  // The reader keeps the last of duplicated members and says nothing, so the build names
  // them: an edit to the first copy would otherwise change nothing.
  std::map<std::string, int> seen;
  std::vector<std::string> order;
  const auto count = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& key) {
    if (event == nlohmann::json::parse_event_t::key && depth == 1 && key.is_string()) {
      const auto& name = key.get_ref<const std::string&>();
      if (seen[name]++ == 1) order.push_back(name);
    }
    return true;
  };
  [[maybe_unused]] const auto ignored =
      nlohmann::json::parse(text, count, /*allow_exceptions=*/false);

  std::vector<std::string> warnings;
  for (const auto& name : order) {
    std::string shown = printable(name);
    if (shown.size() > 80) shown = std::string(utf8_prefix(shown, 77)) + "...";
    warnings.push_back("member \"" + shown + "\" appears " + std::to_string(seen[name]) +
                       " times; a start uses the last one");
  }
  return warnings;
}

}  // namespace moorhaven

// Feeds arbitrary request addresses to the local request handler, against the built-in
// table and against a table with nested keys and an entry that does not decode, and
// checks what every answer must hold. The first input byte steers: bit 0 picks the
// nested table, bit 1 puts "hostapp://localhost/" in front of the rest.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "context/content_server.hpp"

namespace {

using namespace moorhaven;
using namespace std::string_view_literals;

constexpr std::string_view k_origin = "https://moorhaven.example";

// Brotli streams of "root" and "docs" (one byte in octal where a hex digit follows),
// and bytes that are no Brotli stream at all. No "index.html": misses reach the error
// reply.
constexpr std::string_view k_root = "\x21\x0c\x00\x04root\x03"sv;
constexpr std::string_view k_docs = "\x21\x0c\x00\004docs\x03"sv;

const ContentTable& fixture_table() {
  static const ContentFile files[] = {{"about.html", k_root},
                                      {"docs/index.html", k_docs},
                                      {"a\\b.css", "\xff\xfe"},
                                      {"\\\\server\\share\\x", k_docs},
                                      {"C:x", k_docs}};
  static const ContentTable table(files);
  return table;
}

bool is_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    std::size_t length = lead < 0x80   ? 1
                         : lead < 0xc2 ? 0
                         : lead < 0xe0 ? 2
                         : lead < 0xf0 ? 3
                         : lead < 0xf5 ? 4
                                       : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<std::uint8_t>(text[i + k]) & 0xc0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

void check(bool condition) {
  if (!condition) __builtin_trap();
}

const std::string* find_header(const SchemeResponse& response, std::string_view name) {
  for (const auto& [key, value] : response.headers) {
    if (key == name) return &value;
  }
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const ContentTable builtin = builtin_content_table();
  const bool use_fixture = data[0] & 1;
  const bool under_local_origin = data[0] & 2;
  std::string address = under_local_origin ? "hostapp://localhost/" : "";
  address.append(reinterpret_cast<const char*>(data + 1), size - 1);

  const ContentTable& table = use_fixture ? fixture_table() : builtin;
  SchemeResponse response = serve_local_request(table, address, k_origin);

  check(find_header(response, "Content-Security-Policy") == nullptr);
  const std::string* origin = find_header(response, "Access-Control-Allow-Origin");
  check(origin != nullptr && *origin == k_origin);
  const std::string* type = find_header(response, "Content-Type");
  check(type != nullptr && !type->empty());
  if (response.status == 200) {
    if (use_fixture) {
      check(response.body == "root" || response.body == "docs");
    } else {
      check(response.body == builtin.get("/index.html").value());
    }
  } else {
    check(use_fixture && response.status == 500 && *type == "text/plain");
    check(response.body.starts_with("asset not found: ") && is_utf8(response.body));
  }

  std::string_view raw(reinterpret_cast<const char*>(data + 1), size - 1);
  check(is_utf8(percent_decode_lossy(raw)));
  check(!content_key(raw).empty());
  (void)content_type_for(raw, raw);
  return 0;
}

// Feeds arbitrary bytes to the site record loader and its duplicate-member scan, as the
// build does with a record, and checks what every diagnostic must be: one line of
// printable text (no control character, no byte that is not UTF-8) of bounded length,
// whatever the record holds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "main/site_record.hpp"

namespace {

// The reader's description, the line and column, and a 40-byte quote whose every byte
// may be written as "<U+XXXX>".
constexpr std::size_t k_longest_line = 1024;

void check_line(const std::string& line) {
  if (line.size() > k_longest_line || moorhaven::printable(line) != line) {
    std::fprintf(stderr, "unprintable or long diagnostic (%zu bytes): %s\n", line.size(),
                 moorhaven::printable(line.substr(0, k_longest_line)).c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto record = moorhaven::parse_site_record(text);
  if (!record) {
    check_line(record.error().message);
    return 0;
  }
  for (const auto& warning : moorhaven::site_record_warnings(text)) check_line(warning);
  return 0;
}

/*
 * Decodes percent escapes and repairs ill-formed UTF-8 for the URL parser. repair_utf8 first scans
 * for an ill-formed sequence, using find_first to skip ASCII sixteen bytes at a time. It copies
 * into out only when it finds one.
 */
#include "url/encoding.hpp"

#include "url/byte_scan.hpp"

namespace moorhaven::url {

std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    // The bound makes two bytes follow the '%', so a trailing "%4" or "%" is copied literally.
    if (input[i] == '%' && i + 2 < input.size() && is_ascii_hex_digit(input[i + 1]) &&
        is_ascii_hex_digit(input[i + 2])) {
      // For example, "%4a" gives 4 * 16 + 10 = 0x4A.
      out.push_back(static_cast<char>(hex_value(input[i + 1]) * 16 + hex_value(input[i + 2])));
      i += 2;
    } else {
      out.push_back(input[i]);
    }
  }
  return out;
}

namespace detail {

std::size_t utf8_sequence_length(std::string_view text, std::size_t& maximal_subpart) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  maximal_subpart = 1;
  if (lead < 0x80) return 1;
  std::size_t needed = 0;
  unsigned char lower = 0x80, upper = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    needed = 1;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    needed = 2;
    if (lead == 0xe0) lower = 0xa0;
    if (lead == 0xed) upper = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    needed = 3;
    if (lead == 0xf0) lower = 0x90;
    if (lead == 0xf4) upper = 0x8f;
  } else {
    return 0;
  }
  for (std::size_t i = 1; i <= needed; ++i) {
    if (i >= text.size()) return 0;
    const unsigned char b = byte(i);
    if (b < lower || b > upper) return 0;
    // Only the second byte has the narrowed bounds; later bytes take any continuation byte.
    lower = 0x80;
    upper = 0xbf;
    // For a truncated sequence such as E2 82 at the end, this leaves 2, so both bytes become one
    // U+FFFD.
    maximal_subpart = i + 1;
  }
  return needed + 1;
}

namespace {
constexpr ByteSet k_non_ascii = ByteSet{}.with_range(0x80, 0xff);
}  // namespace

bool repair_utf8(std::string_view input, std::string& out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(input.data());
  std::size_t subpart = 0;
  // ASCII between the sequences is skipped sixteen bytes at a time.
  std::size_t i = find_first<k_non_ascii>(bytes, 0, input.size());
  while (i < input.size()) {
    const std::size_t n = utf8_sequence_length(input.substr(i), subpart);
    // On the first ill-formed sequence, i stays at its start for the copying pass.
    if (n == 0) break;
    i = find_first<k_non_ascii>(bytes, i + n, input.size());
  }
  // Well-formed input leaves out untouched.
  if (i == input.size()) return false;
  out.assign(input.substr(0, i));
  while (i < input.size()) {
    const std::size_t n = utf8_sequence_length(input.substr(i), subpart);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      // subpart is at least 1, so every step advances.
      i += subpart;
    } else {
      out.append(input.substr(i, n));
      i += n;
    }
  }
  return true;
}

}  // namespace detail
}  // namespace moorhaven::url

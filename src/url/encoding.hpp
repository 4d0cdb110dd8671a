#pragma once
// Character classes and percent-encoding shared by the parser and the host parser.
// URL Standard #percent-encoded-bytes
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/ascii.hpp"

namespace moorhaven::url {

// URL Standard #percent-decode: "%41" becomes "A"; a "%" not followed by two hex digits
// stays as it is. The bytes come out as they are, UTF-8 or not.
std::string percent_decode(std::string_view input);

namespace detail {

// A set of bytes, one table entry each: a lookup is a single load, which matters in the
// parser's inner loops. Every set below contains the C0 control set, so every byte of a
// multi-byte UTF-8 sequence is in it: encoding byte by byte is the same as UTF-8
// percent-encoding code point by code point.
class ByteSet {
 public:
  constexpr bool contains(unsigned char c) const { return member_[c]; }
  constexpr ByteSet with(std::string_view chars) const {
    ByteSet s = *this;
    for (char c : chars) s.member_[static_cast<unsigned char>(c)] = true;
    return s;
  }
  constexpr ByteSet with_range(unsigned first, unsigned last) const {
    ByteSet s = *this;
    for (unsigned c = first; c <= last; ++c) s.member_[c] = true;
    return s;
  }
  static constexpr ByteSet c0_control() {
    ByteSet s;
    for (unsigned c = 0; c < 256; ++c) s.member_[c] = c < 0x20 || c > 0x7e;
    return s;
  }

 private:
  std::array<bool, 256> member_{};
};

// URL Standard #c0-control-percent-encode-set
inline constexpr ByteSet k_c0_control_set = ByteSet::c0_control();
// URL Standard #fragment-percent-encode-set
inline constexpr ByteSet k_fragment_set = k_c0_control_set.with(" \"<>`");
// URL Standard #query-percent-encode-set
inline constexpr ByteSet k_query_set = k_c0_control_set.with(" \"#<>");
// URL Standard #special-query-percent-encode-set
inline constexpr ByteSet k_special_query_set = k_query_set.with("'");
// URL Standard #path-percent-encode-set
inline constexpr ByteSet k_path_set = k_query_set.with("?^`{}");
// URL Standard #userinfo-percent-encode-set
inline constexpr ByteSet k_userinfo_set = k_path_set.with("/:;=@[\\]|");

// URL Standard #forbidden-host-code-point
inline constexpr ByteSet k_forbidden_host =
    ByteSet{}.with(std::string_view("\0\t\n\r #/:<>?@[\\]^|", 17));
// URL Standard #forbidden-domain-code-point (ASCII part; non-ASCII never
// survives domain to ASCII)
inline constexpr ByteSet k_forbidden_domain = [] {
  ByteSet s = k_forbidden_host.with("%\x7f");
  for (char c = 1; c < 0x20; ++c) s = s.with(std::string_view(&c, 1));
  return s;
}();

inline constexpr char k_hex_upper[] = "0123456789ABCDEF";

inline void percent_encode_byte(unsigned char c, std::string& out) {
  const char encoded[3] = {'%', k_hex_upper[c >> 4], k_hex_upper[c & 15]};
  out.append(encoded, 3);
}

inline void append_encoded(unsigned char c, const ByteSet& set, std::string& out) {
  if (set.contains(c)) {
    percent_encode_byte(c, out);
  } else {
    out.push_back(static_cast<char>(c));
  }
}

inline void append_encoded(std::string_view text, const ByteSet& set, std::string& out) {
  for (char c : text) append_encoded(static_cast<unsigned char>(c), set, out);
}

using moorhaven::hex_value;
using moorhaven::is_ascii_alpha;
using moorhaven::is_ascii_digit;
using moorhaven::is_ascii_hex_digit;
using moorhaven::to_ascii_lower;

// Eight bytes at a time: within a word, a byte is a capital when adding 0x80 - 'A' to its
// low seven bits sets the high bit, adding 0x7f - 'Z' does not, and the byte itself is
// ASCII; the capital's 0x20 bit comes from that high bit shifted down.
inline void append_lower(std::string_view text, std::string& out) {
  const std::size_t start = out.size();
  out.append(text);
  char* to = out.data() + start;
  const auto lower_word = [to](std::size_t at) {
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t high = ones * 0x80;
    std::uint64_t word;
    std::memcpy(&word, to + at, 8);
    const std::uint64_t low7 = word & ~high;
    const std::uint64_t capital =
        (low7 + ones * (0x80 - 'A')) & ~(low7 + ones * (0x7f - 'Z')) & ~word & high;
    word |= capital >> 2;
    std::memcpy(to + at, &word, 8);
  };
  if (text.size() < 8) {
    for (std::size_t i = 0; i < text.size(); ++i) to[i] = to_ascii_lower(to[i]);
    return;
  }
  for (std::size_t i = 0; i + 8 <= text.size(); i += 8) lower_word(i);
  // The last eight bytes once more when the words left some over: lowering a byte twice
  // changes nothing.
  if (text.size() % 8 != 0) lower_word(text.size() - 8);
}
// URL Standard #special-scheme: the default port, 0 for "file" (which has
// none), -1 when the scheme is not special.
constexpr int special_scheme_port(std::string_view scheme) {
  switch (scheme.size()) {
    case 2:
      return scheme == "ws" ? 80 : -1;
    case 3:
      return scheme == "ftp" ? 21 : scheme == "wss" ? 443 : -1;
    case 4:
      return scheme == "http" ? 80 : scheme == "file" ? 0 : -1;
    case 5:
      return scheme == "https" ? 443 : -1;
    default:
      return -1;
  }
}

// Length of the well-formed UTF-8 sequence at the start of text, or 0; maximal_subpart
// is the length of the longest start of one (at least 1). The bounds on the second byte
// are the Encoding Standard's: no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t utf8_sequence_length(std::string_view text, std::size_t& maximal_subpart);

// Replaces every ill-formed UTF-8 sequence by U+FFFD, as the Encoding Standard's UTF-8
// decoder does; returns false and leaves out alone when the text is already well formed.
bool repair_utf8(std::string_view input, std::string& out);

}  // namespace detail
}  // namespace moorhaven::url

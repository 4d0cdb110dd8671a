#pragma once
// Character classes and percent-encoding shared by the parser and the host parser.
// URL Standard #percent-encoded-bytes
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace moorhaven::url::detail {

// A set of bytes, one bit each. Every set below contains the C0 control set, so every
// byte of a multi-byte UTF-8 sequence is in it: encoding byte by byte is the same as
// UTF-8 percent-encoding code point by code point.
class ByteSet {
 public:
  constexpr bool contains(unsigned char c) const { return (bits_[c >> 6] >> (c & 63)) & 1; }
  constexpr ByteSet with(std::string_view chars) const {
    ByteSet s = *this;
    for (char c : chars) s.add(static_cast<unsigned char>(c));
    return s;
  }
  static constexpr ByteSet c0_control() {
    ByteSet s;
    for (unsigned c = 0; c < 256; ++c)
      if (c < 0x20 || c > 0x7e) s.add(static_cast<unsigned char>(c));
    return s;
  }

 private:
  constexpr void add(unsigned char c) { bits_[c >> 6] |= std::uint64_t{1} << (c & 63); }
  std::array<std::uint64_t, 4> bits_{};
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

constexpr bool is_ascii_alpha(char c) {
  return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}
constexpr bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}
constexpr bool is_ascii_hex_digit(char c) {
  return is_ascii_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}
constexpr char to_ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? char(c | 0x20) : c;
}
constexpr int hex_value(char c) {
  return is_ascii_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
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

// URL Standard #percent-decode
std::string percent_decode(std::string_view input);

// Length of the well-formed UTF-8 sequence at the start of text, or 0; maximal_subpart
// is the length of the longest start of one (at least 1). The bounds on the second byte
// are the Encoding Standard's: no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t utf8_sequence_length(std::string_view text, std::size_t& maximal_subpart);

// Replaces every ill-formed UTF-8 sequence by U+FFFD, as the Encoding Standard's UTF-8
// decoder does; returns false and leaves out alone when the text is already well formed.
bool repair_utf8(std::string_view input, std::string& out);

}  // namespace moorhaven::url::detail

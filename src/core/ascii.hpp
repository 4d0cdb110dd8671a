#pragma once
// ASCII character rules, the same in every locale: the web's protocols define case and
// digits over ASCII only, and a byte of a UTF-8 sequence is never a letter or a digit.
#include <algorithm>
#include <string>
#include <string_view>

namespace moorhaven {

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
constexpr char to_ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? char(c & ~0x20) : c;
}
inline std::string to_ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = to_ascii_lower(c);
  return out;
}
// The value of a hex digit; `c` must be one (is_ascii_hex_digit).
constexpr int hex_value(char c) {
  return is_ascii_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}
constexpr bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b,
                            [](char x, char y) { return to_ascii_lower(x) == to_ascii_lower(y); });
}

}  // namespace moorhaven

/*
 * Makes the bridge's invoke key by Z85-encoding 16 random bytes into 20 characters. It also
 * compares a presented key against the expected one without exiting early on the first differing
 * character.
 */
#include "bridge/invoke_key.hpp"

#include <cassert>

namespace moorhaven {

namespace {
constexpr std::string_view k_z85_alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
static_assert(k_z85_alphabet.size() == 85);
}  // namespace

std::string z85_encode(std::span<const std::uint8_t> bytes) {
  // In builds without assertions, a trailing group of fewer than 4 bytes is skipped by the loop
  // condition.
  assert(bytes.size() % 4 == 0);
  std::string out;
  out.reserve(bytes.size() / 4 * 5);
  // Each 4 bytes are read big-endian and written as five base-85 digits, most significant first.
  // For example, 00 00 00 55 (85) becomes "00010".
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    std::uint32_t value = (std::uint32_t{bytes[i]} << 24) | (std::uint32_t{bytes[i + 1]} << 16) |
                          (std::uint32_t{bytes[i + 2]} << 8) | std::uint32_t{bytes[i + 3]};
    char digits[5];
    for (int d = 4; d >= 0; --d) {
      digits[d] = k_z85_alphabet[value % 85];
      value /= 85;
    }
    out.append(digits, 5);
  }
  return out;
}

std::string make_invoke_key(const std::array<std::uint8_t, 16>& random) {
  return z85_encode(random);
}

// Only a length mismatch returns early. Differences in content are ORed together across every
// character, so the running time does not depend on where the first difference lies.
bool invoke_key_equals(std::string_view presented, std::string_view expected) {
  if (presented.size() != expected.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    difference |= static_cast<unsigned char>(presented[i] ^ expected[i]);
  }
  return difference == 0;
}

}  // namespace moorhaven

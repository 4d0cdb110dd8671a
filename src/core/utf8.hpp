#pragma once
// Cutting UTF-8 text for display without splitting a character.
#include <cstddef>
#include <string_view>

namespace moorhaven {

// At most `bytes` of `text`, without splitting a UTF-8 sequence: the cut backs off to
// the nearest lead byte.
constexpr std::string_view utf8_prefix(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
  return text.substr(0, bytes);
}

}  // namespace moorhaven

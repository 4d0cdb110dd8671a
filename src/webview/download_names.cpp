#include "webview/download_names.hpp"

#include <algorithm>

#include "core/utf8.hpp"

namespace moorhaven {

std::string download_file_name(std::string_view suggested) {
  // Only the last part of anything that looks like a path, whichever system wrote it.
  if (const std::size_t slash = suggested.find_last_of("/\\"); slash != suggested.npos)
    suggested.remove_prefix(slash + 1);
  std::string name;
  for (const char c : suggested) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) name += c;
  }
  // Trailing dots and blanks are dropped by some file systems and hide the real ending;
  // leading dots would hide the file.
  const std::size_t first = name.find_first_not_of(". ");
  const std::size_t last = name.find_last_not_of(". ");
  if (first == name.npos) return "download";
  return name.substr(first, last - first + 1);
}

namespace {

// Longer than this, what follows the last dot is no file type: it is shortened with the
// rest of the name.
constexpr std::size_t k_max_ending = 32;

}  // namespace

std::string numbered_file_name(std::string_view name, unsigned n, std::size_t max_bytes) {
  std::size_t stem_end = name.rfind('.');
  // Compressed archives keep their whole ending together.
  constexpr std::string_view tar = ".tar";
  if (stem_end != name.npos && stem_end >= tar.size() &&
      name.substr(stem_end - tar.size(), tar.size()) == tar)
    stem_end -= tar.size();
  if (stem_end == 0 || stem_end == name.npos || name.size() - stem_end > k_max_ending)
    stem_end = name.size();
  const std::string number = n == 0 ? "" : " (" + std::to_string(n) + ")";
  const std::string_view ending = name.substr(stem_end);
  const std::size_t room = max_bytes - std::min(max_bytes, number.size() + ending.size());
  return std::string(utf8_prefix(name.substr(0, stem_end), room)) + number + std::string(ending);
}

}  // namespace moorhaven

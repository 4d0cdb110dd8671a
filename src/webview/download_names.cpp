#include "webview/download_names.hpp"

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

std::string numbered_file_name(std::string_view name, unsigned n) {
  if (n == 0) return std::string(name);
  std::size_t stem_end = name.rfind('.');
  // Compressed archives keep their whole ending together.
  constexpr std::string_view tar = ".tar";
  if (stem_end != name.npos && stem_end >= tar.size() &&
      name.substr(stem_end - tar.size(), tar.size()) == tar)
    stem_end -= tar.size();
  if (stem_end == 0 || stem_end == name.npos) stem_end = name.size();
  return std::string(name.substr(0, stem_end)) + " (" + std::to_string(n) + ")" +
         std::string(name.substr(stem_end));
}

}  // namespace moorhaven

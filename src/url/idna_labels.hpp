#pragma once
// For backends that convert one label at a time: splits a domain where UTS #46 does
// (at "." and the full stops it maps to "."), lower-cases plain ASCII labels itself
// and hands every other label to label_to_ascii. Keeping plain labels away from such a
// library also keeps its stricter IDNA2008 checks (hyphens, underscores) off them.
#include <optional>
#include <string>
#include <string_view>

namespace moorhaven::url::detail {

inline std::size_t label_separator_length(std::string_view text) {
  if (text[0] == '.') return 1;
  if (text.size() < 3) return 0;
  const auto b0 = static_cast<unsigned char>(text[0]);
  const auto b1 = static_cast<unsigned char>(text[1]);
  const auto b2 = static_cast<unsigned char>(text[2]);
  if (b0 == 0xe3 && b1 == 0x80 && b2 == 0x82) return 3;  // U+3002
  if (b0 == 0xef && b1 == 0xbc && b2 == 0x8e) return 3;  // U+FF0E
  if (b0 == 0xef && b1 == 0xbd && b2 == 0xa1) return 3;  // U+FF61
  return 0;
}

template <class LabelToAscii>
std::optional<std::string> map_labels(std::string_view domain, LabelToAscii&& label_to_ascii) {
  const auto plain = [](std::string_view label) {
    for (char c : label)
      if (static_cast<unsigned char>(c) > 0x7f) return false;
    return !(label.size() >= 4 && (label[0] | 0x20) == 'x' && (label[1] | 0x20) == 'n' &&
             label[2] == '-' && label[3] == '-');
  };
  std::string out;
  std::size_t label_start = 0;
  for (std::size_t i = 0;; ++i) {
    const std::size_t separator = i < domain.size() ? label_separator_length(domain.substr(i)) : 1;
    if (separator == 0) continue;
    const std::string_view label = domain.substr(label_start, i - label_start);
    if (plain(label)) {
      for (char c : label) out.push_back(c >= 'A' && c <= 'Z' ? char(c | 0x20) : c);
    } else {
      // A NUL would end a C library's string early; it is a forbidden domain code
      // point, which UTS #46 keeps, so the host fails on it in any case.
      if (label.find('\0') != std::string_view::npos) {
        out.push_back('\0');
      } else {
        const std::optional<std::string> ascii = label_to_ascii(label);
        if (!ascii) return std::nullopt;
        out += *ascii;
      }
    }
    if (i >= domain.size()) break;
    out.push_back('.');
    i += separator - 1;
    label_start = i + 1;
  }
  return out;
}

}  // namespace moorhaven::url::detail

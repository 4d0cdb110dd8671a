// UTS #46 through the system's IdnToAscii (normaliz), label by label. Flags 0: STD3
// rules off, unassigned code points refused.
#include <windows.h>

#include <string>

#include "url/idna.hpp"
#include "url/idna_labels.hpp"

namespace moorhaven::url::detail {
namespace {

// Converts one label that map_labels found not plain: UTF-8 to UTF-16, then IdnToAscii, then back
// to lower-case ASCII; empty on any failure.
std::optional<std::string> label_to_ascii(std::string_view utf8_label) {
  // An empty label maps to itself without calling the system.
  if (utf8_label.empty()) return std::string();
  const int length = static_cast<int>(utf8_label.size());
  // A null buffer asks only for the UTF-16 length; MB_ERR_INVALID_CHARS turns invalid UTF-8 into a
  // zero result.
  const int wide_length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8_label.data(), length, nullptr, 0);
  if (wide_length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8_label.data(), length, wide.data(),
                      wide_length);
  const int ascii_length = IdnToAscii(0, wide.data(), wide_length, nullptr, 0);
  if (ascii_length <= 0) return std::nullopt;
  std::wstring ascii(static_cast<std::size_t>(ascii_length), L'\0');
  // The second call must write exactly the length the first one reported.
  if (IdnToAscii(0, wide.data(), wide_length, ascii.data(), ascii_length) != ascii_length) {
    return std::nullopt;
  }
  std::string result;
  result.reserve(ascii.size());
  for (wchar_t c : ascii) {
    if (c > 0x7f) return std::nullopt;
    // Upper-case ASCII is lowered to match the plain labels that map_labels lowers itself.
    result.push_back(static_cast<char>(c >= L'A' && c <= L'Z' ? c + 32 : c));
  }
  return result;
}

}  // namespace

std::optional<std::string> idna_to_ascii(std::string_view utf8_domain) {
  return map_labels(utf8_domain, label_to_ascii);
}

}  // namespace moorhaven::url::detail

// UTS #46 on Windows. Windows 10 (1903 on) carries ICU as icu.dll, with its C API
// under plain names; WebView2 maps host names with ICU as well, so that is the first
// choice, set up as the URL Standard asks. Where the DLL is missing (older systems,
// Wine) the system's IdnToAscii (normaliz) serves, label by label, with flags 0: STD3
// rules off, unassigned code points refused. It applies IDNA2008's stricter rules.
#include <cstdint>
#include <string>

#include "url/idna.hpp"
#include "url/idna_labels.hpp"
#include "win32/system.hpp"

namespace moorhaven::url::detail {
namespace {

std::optional<std::string> label_to_ascii(std::string_view utf8_label) {
  if (utf8_label.empty()) return std::string();
  const auto wide = win32::to_wide(utf8_label);
  if (!wide) return std::nullopt;
  const int wide_length = static_cast<int>(wide->size());
  const int ascii_length = IdnToAscii(0, wide->data(), wide_length, nullptr, 0);
  if (ascii_length <= 0) return std::nullopt;
  std::wstring ascii(static_cast<std::size_t>(ascii_length), L'\0');
  if (IdnToAscii(0, wide->data(), wide_length, ascii.data(), ascii_length) != ascii_length) {
    return std::nullopt;
  }
  std::string result;
  result.reserve(ascii.size());
  for (wchar_t c : ascii) {
    if (c > 0x7f) return std::nullopt;
    result.push_back(static_cast<char>(c >= L'A' && c <= L'Z' ? c + 32 : c));
  }
  return result;
}

// The few declarations of ICU's C API used here (unicode/uidna.h), which mingw-w64
// does not ship.
struct UIDNA;
struct UIDNAInfo {
  std::int16_t size;
  std::int8_t is_transitional_different;
  std::int8_t reserved_b3;
  std::uint32_t errors;
  std::int16_t reserved_s2;
  std::int16_t reserved_s3;
  std::int32_t reserved_i2;
  std::int32_t reserved_i3;
};
using OpenUts46 = UIDNA*(std::uint32_t options, int* error);
using NameToAsciiUtf8 = std::int32_t(const UIDNA* idna, const char* name, std::int32_t length,
                                     char* dest, std::int32_t capacity, UIDNAInfo* info,
                                     int* error);

constexpr std::uint32_t k_check_bidi = 4, k_check_contextj = 8, k_nontransitional = 0x10;
// Empty labels, lengths and hyphens: ICU always reports them, UTS #46 with the URL
// Standard's options does not check them.
constexpr std::uint32_t k_ignored_errors = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20;
constexpr int k_buffer_overflow = 15;

struct SystemIcu {
  const UIDNA* idna = nullptr;
  NameToAsciiUtf8* name_to_ascii = nullptr;
};

const SystemIcu& system_icu() {
  static const SystemIcu icu = [] {
    SystemIcu loaded;
    // From System32 only: a DLL of that name beside the program must not be picked up.
    HMODULE dll = LoadLibraryExW(L"icu.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!dll) return loaded;
    const auto open = win32::find_function<OpenUts46>(dll, "uidna_openUTS46");
    const auto convert = win32::find_function<NameToAsciiUtf8>(dll, "uidna_nameToASCII_UTF8");
    if (!open || !convert) return loaded;
    int error = 0;
    const UIDNA* idna = open(k_check_bidi | k_check_contextj | k_nontransitional, &error);
    if (error > 0 || !idna) return loaded;
    loaded.idna = idna;
    loaded.name_to_ascii = convert;
    return loaded;
  }();
  return icu;
}

std::optional<std::string> icu_to_ascii(const SystemIcu& icu, std::string_view domain) {
  if (domain.size() > INT32_MAX / 4) return std::nullopt;
  const auto length = static_cast<std::int32_t>(domain.size());
  std::string out(domain.size() + 64, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    int error = 0;
    UIDNAInfo info{static_cast<std::int16_t>(sizeof(UIDNAInfo)), 0, 0, 0, 0, 0, 0, 0};
    const std::int32_t written =
        icu.name_to_ascii(icu.idna, domain.data(), length, out.data(),
                          static_cast<std::int32_t>(out.size()), &info, &error);
    if (error == k_buffer_overflow && attempt == 0) {
      out.resize(static_cast<std::size_t>(written));
      continue;
    }
    if (error > 0 || (info.errors & ~k_ignored_errors) != 0) return std::nullopt;
    out.resize(static_cast<std::size_t>(written));
    return out;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> idna_to_ascii(std::string_view utf8_domain) {
  if (const SystemIcu& icu = system_icu(); icu.idna) return icu_to_ascii(icu, utf8_domain);
  return map_labels(utf8_domain, label_to_ascii);
}

}  // namespace moorhaven::url::detail

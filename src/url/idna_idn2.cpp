// UTS #46 through libidn2, label by label. IDN2_NONTRANSITIONAL selects TR46
// non-transitional processing (and implies NFC); STD3 rules stay off because we never
// pass IDN2_USE_STD3_ASCII_RULES. libidn2 also applies IDNA2008's own rules, so it
// refuses some names that UTS #46 maps (symbols, hyphens at the ends of a label).
#include <idn2.h>

#include <cstdlib>
#include <memory>

#include "url/idna.hpp"
#include "url/idna_labels.hpp"

namespace moorhaven::url::detail {

std::optional<std::string> idna_to_ascii(std::string_view utf8_domain) {
  return map_labels(utf8_domain, [](std::string_view label) -> std::optional<std::string> {
    const std::string input(label);  // libidn2 wants a terminated string
    char* output = nullptr;
    if (idn2_to_ascii_8z(input.c_str(), &output, IDN2_NONTRANSITIONAL) != IDN2_OK) {
      return std::nullopt;
    }
    const std::unique_ptr<char, decltype(&std::free)> owned(output, &std::free);
    return std::string(output);
  });
}

}  // namespace moorhaven::url::detail

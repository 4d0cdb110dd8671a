// UTS #46 through libidn2. IDN2_NONTRANSITIONAL selects TR46 non-transitional
// processing (and implies NFC); STD3 rules stay off because we never pass
// IDN2_USE_STD3_ASCII_RULES.
#include <idn2.h>

#include <cstdlib>
#include <memory>

#include "url/idna.hpp"

namespace moorhaven::url::detail {

std::optional<std::string> idna_label_to_ascii(std::string_view utf8_label) {
  const std::string input(utf8_label);  // libidn2 wants a terminated string
  char* output = nullptr;
  if (idn2_to_ascii_8z(input.c_str(), &output, IDN2_NONTRANSITIONAL) != IDN2_OK) {
    return std::nullopt;
  }
  const std::unique_ptr<char, decltype(&std::free)> owned(output, &std::free);
  return std::string(output);
}

}  // namespace moorhaven::url::detail

#pragma once
// UTS #46 ToASCII with the options the URL Standard fixes: non-transitional, CheckBidi
// and CheckJoiners on, CheckHyphens, UseSTD3ASCIIRules and VerifyDnsLength off.
// One backend per platform (libidn2 on Linux, the system's IdnToAscii on Windows).
#include <optional>
#include <string>
#include <string_view>

namespace moorhaven::url::detail {

// Converts one label that is not plain ASCII (or that is an "xn--" label) to its ASCII
// form; empty when UTS #46 rejects it. The label is well-formed UTF-8 without NUL.
std::optional<std::string> idna_label_to_ascii(std::string_view utf8_label);

}  // namespace moorhaven::url::detail

#pragma once
// UTS #46 ToASCII with the options the URL Standard fixes: non-transitional, CheckBidi
// and CheckJoiners on, CheckHyphens, UseSTD3ASCIIRules and VerifyDnsLength off.
// One backend per platform, chosen by the build: ICU on Linux (the library the web
// engine itself maps host names with), the system's IdnToAscii on Windows.
#include <optional>
#include <string>
#include <string_view>

namespace moorhaven::url::detail {

// Converts a domain that is not plain ASCII (or that has an "xn--" label) to its ASCII
// form; empty when UTS #46 rejects it. The domain is well-formed UTF-8.
std::optional<std::string> idna_to_ascii(std::string_view utf8_domain);

}  // namespace moorhaven::url::detail

#pragma once
// URL Standard #host-parsing
#include <expected>
#include <string>
#include <string_view>

#include "url/url.hpp"

namespace moorhaven::url::detail {

// Parses input as the host of a special URL (is_opaque false) or of a non-special one,
// appends the host's serialization to out and returns the kind of host. The error is the
// kind of the validation error that made it fail.
std::expected<HostKind, std::string_view> parse_host(std::string_view input, bool is_opaque,
                                                     std::string& out);

// URL Standard #concept-ipv4-parser
std::expected<std::uint32_t, std::string_view> parse_ipv4(std::string_view input);
// URL Standard #concept-ipv6-parser (input without the brackets)
std::expected<Ipv6Address, std::string_view> parse_ipv6(std::string_view input);

}  // namespace moorhaven::url::detail

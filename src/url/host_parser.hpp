#pragma once
// URL Standard #host-parsing
#include <expected>
#include <string>
#include <string_view>

#include "url/url.hpp"

namespace moorhaven::url::detail {

// Parses input as the host of a special URL (is_opaque false) or of a non-special one,
// appends the host's serialization to out and returns the host. The error is the kind
// of the validation error that made it fail.
std::expected<Host, std::string_view> parse_host(std::string_view input, bool is_opaque,
                                                 std::string& out);

// URL Standard #concept-ipv4-parser (exposed for the tests)
std::expected<std::uint32_t, std::string_view> parse_ipv4(std::string_view input);

}  // namespace moorhaven::url::detail

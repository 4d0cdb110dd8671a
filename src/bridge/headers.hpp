#pragma once
// Header look-up as HTTP does it: names compare without regard to ASCII case.
#include <optional>
#include <string_view>

#include "core/scheme_exchange.hpp"

namespace moorhaven::bridge {

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

// The first header of that name.
std::optional<std::string_view> find_header(const Headers& headers, std::string_view name);

}  // namespace moorhaven::bridge

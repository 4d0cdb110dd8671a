#pragma once
// Header look-up as HTTP does it: names compare without regard to ASCII case.
#include <optional>
#include <string_view>

#include "core/scheme_exchange.hpp"

namespace moorhaven::bridge {

// The first header of that name.
std::optional<std::string_view> find_header(const Headers& headers, std::string_view name);

}  // namespace moorhaven::bridge

#pragma once

#include <string_view>

namespace moorhaven::builtin {
// Defined in each client executable (cmake/identity.cmake): the identifier that names
// its profile folder and the program. The product's client carries the product's; the
// demo client its own, so that the two never share a profile nor hand windows to each
// other.
extern const std::string_view identifier;
}  // namespace moorhaven::builtin

/*
 * Finds a header by scanning the pairs in order and returning the first name that matches ignoring
 * ASCII case.
 */
#include "bridge/headers.hpp"

#include "core/ascii.hpp"

namespace moorhaven::bridge {

std::optional<std::string_view> find_header(const Headers& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (equals_ignoring_ascii_case(key, name)) return value;
  }
  return std::nullopt;
}

}  // namespace moorhaven::bridge

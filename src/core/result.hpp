#pragma once
// Errors are values: every operation that can fail returns Result<T>. An Error carries
// the text that ends up in a diagnostic line or in a reply to a page.
#include <expected>
#include <string>
#include <utility>

namespace moorhaven {

struct Error {
  std::string message;
};

template <class T>
using Result = std::expected<T, Error>;

[[nodiscard]] inline std::unexpected<Error> fail(std::string message) {
  return std::unexpected(Error{std::move(message)});
}

}  // namespace moorhaven

#pragma once
// Content type by file signature: the well-known magic numbers of binary formats,
// then the text checks for HTML, XML and shell scripts.
#include <optional>
#include <string_view>

namespace moorhaven {

// The type of the first signature that matches, or nothing.
std::optional<std::string_view> sniff_content_type(std::string_view bytes);

}  // namespace moorhaven

#pragma once
// How the build stored the content. The build links exactly one decoder: Brotli where
// libbrotlidec is available, the bytes as they are where it is not (Windows).
#include <optional>
#include <string>
#include <string_view>

namespace moorhaven {

// The full decoded bytes, or nothing when the stream does not decode.
std::optional<std::string> decode_stored_content(std::string_view stored);

}  // namespace moorhaven

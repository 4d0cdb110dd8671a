// No Brotli library is packaged for this target, so the build stored the content as it
// is and a lookup hands the bytes back unchanged.
#include "context/stored_content.hpp"

namespace moorhaven {

std::optional<std::string> decode_stored_content(std::string_view stored) {
  return std::string(stored);
}

}  // namespace moorhaven

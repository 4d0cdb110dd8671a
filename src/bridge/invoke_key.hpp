#pragma once
// The per-launch invoke key: 16 random bytes, Z85-encoded to 20 characters. Only the
// injected transport script knows it; a call that presents another key is dropped.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace moorhaven {

// ZeroMQ RFC 32. The input length must be a multiple of 4.
std::string z85_encode(std::span<const std::uint8_t> bytes);

std::string make_invoke_key(const std::array<std::uint8_t, 16>& random);

// Same length and same bytes, in time that does not depend on where they differ.
bool invoke_key_equals(std::string_view presented, std::string_view expected);

}  // namespace moorhaven

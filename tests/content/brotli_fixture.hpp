/*
 * Compresses text into a Brotli stream so tests can hand-build content tables.
 */
#pragma once
// Brotli streams for hand-made content tables.
#include <brotli/encode.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace moorhaven::testing {

inline std::string brotli(std::string_view text) {
  std::string out(BrotliEncoderMaxCompressedSize(text.size()) + 16, '\0');
  // size goes in as the buffer's capacity and comes out as the bytes written, which resize then
  // keeps.
  std::size_t size = out.size();
  BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                        text.size(), reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                        reinterpret_cast<std::uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

}  // namespace moorhaven::testing

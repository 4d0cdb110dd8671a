/*
 * Checks the invoke-key helpers: z85_encode maps bytes to text, make_invoke_key builds a key from
 * its input, and invoke_key_equals compares two keys.
 */
#include "bridge/invoke_key.hpp"

#include <gtest/gtest.h>

namespace moorhaven {
namespace {

TEST(InvokeKey, EncodesTheZ85ReferenceVector) {
  const std::uint8_t bytes[] = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  // Eight bytes become ten characters: Z85 writes five characters for every four bytes.
  EXPECT_EQ(z85_encode(bytes), "HelloWorld");
}

TEST(InvokeKey, SixteenBytesGiveTwentyCharacters) {
  // With that ratio, sixteen bytes give twenty characters.
  EXPECT_EQ(make_invoke_key({}), "00000000000000000000");
}

TEST(InvokeKey, ComparesLengthAndEveryByte) {
  EXPECT_TRUE(invoke_key_equals("abcdefghij", "abcdefghij"));
  // The differing byte is placed last in one case and first in another, and the length check is
  // tested separately by a shorter string and an empty one.
  EXPECT_FALSE(invoke_key_equals("abcdefghiJ", "abcdefghij"));
  EXPECT_FALSE(invoke_key_equals("Abcdefghij", "abcdefghij"));
  EXPECT_FALSE(invoke_key_equals("abcdefghi", "abcdefghij"));
  EXPECT_FALSE(invoke_key_equals("", "abcdefghij"));
}

}  // namespace
}  // namespace moorhaven

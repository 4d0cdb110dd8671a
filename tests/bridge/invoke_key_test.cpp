#include "bridge/invoke_key.hpp"

#include <gtest/gtest.h>

namespace moorhaven {
namespace {

constexpr std::string_view k_alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

TEST(InvokeKey, EncodesTheZ85ReferenceVector) {
  const std::uint8_t bytes[] = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(z85_encode(bytes), "HelloWorld");
}

TEST(InvokeKey, SixteenBytesGiveTwentyAlphabetCharacters) {
  for (std::uint8_t fill : {0x00, 0x7f, 0xff}) {
    std::array<std::uint8_t, 16> random{};
    random.fill(fill);
    random[3] = 0x42;
    const std::string key = make_invoke_key(random);
    ASSERT_EQ(key.size(), 20u);
    for (char c : key) EXPECT_NE(k_alphabet.find(c), std::string_view::npos) << key;
  }
  EXPECT_EQ(make_invoke_key({}), "00000000000000000000");
}

TEST(InvokeKey, ComparesLengthAndEveryByte) {
  EXPECT_TRUE(invoke_key_equals("abcdefghij", "abcdefghij"));
  EXPECT_FALSE(invoke_key_equals("abcdefghiJ", "abcdefghij"));
  EXPECT_FALSE(invoke_key_equals("Abcdefghij", "abcdefghij"));
  EXPECT_FALSE(invoke_key_equals("abcdefghi", "abcdefghij"));
  EXPECT_FALSE(invoke_key_equals("", "abcdefghij"));
}

}  // namespace
}  // namespace moorhaven

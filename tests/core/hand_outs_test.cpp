#include "navigation/hand_outs.hpp"

#include <gtest/gtest.h>

#include "hand_out_cases.hpp"

namespace moorhaven {
namespace {

TEST(HandOuts, PagesHandOutOneAddressAWhileAndMembersAny) {
  for (const std::string& fault : hand_out_cases::play()) ADD_FAILURE() << fault;
}

TEST(HandOuts, MailAddressesLoseTheirAttachments) {
  const struct {
    const char* address;
    const char* handed_out;
  } cases[] = {
      {"mailto:a@example.com?attach=/etc/passwd", "mailto:a@example.com"},
      {"mailto:a@example.com?subject=Hi&ATTACH=%2Fetc%2Fpasswd&body=b",
       "mailto:a@example.com?subject=Hi&body=b"},
      {"mailto:a@example.com?Attachment=x&%61ttach=y&%2561TTACHMENT=z&%20attach%20=w",
       "mailto:a@example.com"},
      {"mailto:a@example.com?attach=x#f", "mailto:a@example.com#f"},
      // Only the fields by those names.
      {"mailto:a@example.com?attached=1&subject=attach",
       "mailto:a@example.com?attached=1&subject=attach"},
      {"https://x.example/?attach=1", "https://x.example/?attach=1"},
  };
  for (const auto& c : cases) {
    auto address = url::parse(c.address);
    ASSERT_TRUE(address) << c.address;
    EXPECT_EQ(hand_out_form(*address), c.handed_out) << c.address;
  }
}

}  // namespace
}  // namespace moorhaven

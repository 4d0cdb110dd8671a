#include "navigation/hand_outs.hpp"

#include <gtest/gtest.h>

#include "hand_out_cases.hpp"

namespace moorhaven {
namespace {

TEST(HandOuts, PagesHandOutOneAddressAWhileAndEachPressOneMore) {
  for (const std::string& fault : hand_out_cases::play()) ADD_FAILURE() << fault;
}

TEST(HandOuts, MailAddressesKeepOnlyTheFieldsThatComposeAMessage) {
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
      {"mailto:a@example.com?attached=1&subject=attach", "mailto:a@example.com?subject=attach"},
      // Fields that do more than compose: whatever their name, case, encoding or blanks.
      {"mailto:p@e.org?subject=s&insert=/etc/passwd", "mailto:p@e.org?subject=s"},
      {"mailto:p@e.org?subject=s&a%74tach%3D/etc/passwd", "mailto:p@e.org?subject=s"},
      {"mailto:p@e.org?subject=s&attach%20%3D/etc/passwd", "mailto:p@e.org?subject=s"},
      {"mailto:p@e.org?attach%5B%5D=/etc/passwd", "mailto:p@e.org"},
      {"mailto:p@e.org?from=x&account=y&x-mailer=z&to=q@e.org", "mailto:p@e.org?to=q@e.org"},
      // A value or an address part that decodes to fields of its own.
      {"mailto:p@e.org?subject=x%26attach%3D%2Fetc%2Fpasswd&body=b", "mailto:p@e.org?body=b"},
      {"mailto:p@e.org?body=x%253Fattach%253D%252Fetc", "mailto:p@e.org"},
      {"mailto:p@e.org%3Fattach=/etc/passwd", "mailto:p@e.org"},
      {"mailto:p@e.org%253Fattach=/etc/passwd", "mailto:p@e.org"},
      {"mailto:p@e.org%26attach=/etc/passwd?subject=s", "mailto:p@e.org?subject=s"},
      // Escapes nested deeper than any mail program needs hide something.
      {"mailto:p@e.org?%252525252525252525252573ubject=Hi&%2573ubject=Ho",
       "mailto:p@e.org?%2573ubject=Ho"},
      {"mailto:p%252525252525252525252540e.org", "mailto:p"},
      // What composes a message goes as it is, '?' and '&' in plain text included.
      {"mailto:a%40b@e.org,c@e.org?To=d@e.org&CC=e@e.org&bcc=f@e.org&+subject+=Tom%20%26%20"
       "Jerry%3F&body=l1%0D%0Al2&In-Reply-To=%3Cid%40e.org%3E",
       "mailto:a%40b@e.org,c@e.org?To=d@e.org&CC=e@e.org&bcc=f@e.org&+subject+=Tom%20%26%20"
       "Jerry%3F&body=l1%0D%0Al2&In-Reply-To=%3Cid%40e.org%3E"},
      {"mailto:?&&subject&", "mailto:?subject"},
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

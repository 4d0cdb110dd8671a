#include "navigation/navigation.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace moorhaven {
namespace {

struct Case {
  const char* address;
  NavigationDecision decision;
  bool handed_out;
};

constexpr auto allow = NavigationDecision::allow;
constexpr auto refuse = NavigationDecision::refuse;

TEST(DecideNavigation, Table) {
  const Case cases[] = {
      // On the site: the domain itself and sub-domains at any depth, any port, plain http.
      {"https://moorhaven.example/", allow, false},
      {"https://community.moorhaven.example/path?q#f", allow, false},
      {"https://a.b.c.moorhaven.example/", allow, false},
      {"http://community.moorhaven.example:8443/", allow, false},
      {"https://COMMUNITY.Moorhaven.EXAMPLE/", allow, false},
      {"https://user:pass@community.moorhaven.example/", allow, false},
      // Look-alikes leave the window.
      {"https://evilmoorhaven.example/", refuse, true},
      {"https://moorhaven.example.attacker.test/", refuse, true},
      {"https://moorhaven.exampl/", refuse, true},
      {"https://moorhaven.example@attacker.test/", refuse, true},
      {"https://other.test/", refuse, true},
      // Mail and telephone are always handed out.
      {"mailto:someone@moorhaven.example", refuse, true},
      {"tel:+441234567890", refuse, true},
      // Browser-internal documents stay.
      {"about:blank", allow, false},
      {"data:text/html,hi", allow, false},
      {"blob:https://community.moorhaven.example/0b1c", allow, false},
      // Everything else is refused quietly.
      {"file:///etc/passwd", refuse, false},
      {"ftp://moorhaven.example/", refuse, false},
      {"javascript:alert(1)", refuse, false},
      {"steam://run/1", refuse, false},
      {"ws://community.moorhaven.example/", refuse, false},
  };
  for (const auto& c : cases) {
    auto address = url::parse(c.address);
    ASSERT_TRUE(address) << c.address;
    std::vector<std::string> opened;
    auto decision = decide_navigation(*address, "moorhaven.example", [&](std::string_view target) {
      opened.emplace_back(target);
      return Result<void>{};
    });
    EXPECT_EQ(decision, c.decision) << c.address;
    ASSERT_EQ(opened.size(), c.handed_out ? 1u : 0u) << c.address;
    if (c.handed_out) {
      EXPECT_EQ(opened[0], address->href()) << c.address;
    }
  }
}

TEST(DecideNavigation, AFailedHandOverStillRefuses) {
  auto address = url::parse("https://other.test/");
  ASSERT_TRUE(address);
  auto decision = decide_navigation(*address, "moorhaven.example",
                                    [](std::string_view) -> Result<void> { return fail("no"); });
  EXPECT_EQ(decision, NavigationDecision::refuse);
}

TEST(DecideNavigation, ACapitalisedDomainMatchesNothing) {
  auto address = url::parse("https://community.moorhaven.example/");
  ASSERT_TRUE(address);
  auto decision = decide_navigation(*address, "Moorhaven.example",
                                    [](std::string_view) { return Result<void>{}; });
  EXPECT_EQ(decision, NavigationDecision::refuse);
}

TEST(JudgeAddress, RefusesWhatDoesNotParseAndDecidesTheRest) {
  const struct {
    const char* address;
    NavigationDecision decision;
    const char* decided;  // the address the handler saw; null when it was not asked
  } cases[] = {
      {"HTTPS://Community.Moorhaven.Example/a", allow, "https://community.moorhaven.example/a"},
      {"https://other.test/", refuse, "https://other.test/"},
      {"not an address", refuse, nullptr},
      {"https://moorhaven.example:99999/", refuse, nullptr},
      {"https://exa mple.test/", refuse, nullptr},
      {"", refuse, nullptr},
  };
  for (const auto& c : cases) {
    std::vector<std::string> decided;
    const auto decision = judge_address(c.address, [&](const url::Url& address) {
      decided.emplace_back(address.href());
      return host_in_domain(address.hostname(), "moorhaven.example") ? allow : refuse;
    });
    EXPECT_EQ(decision, c.decision) << c.address;
    EXPECT_EQ(decided, c.decided ? std::vector<std::string>{c.decided} : std::vector<std::string>{})
        << c.address;
  }
}

}  // namespace
}  // namespace moorhaven

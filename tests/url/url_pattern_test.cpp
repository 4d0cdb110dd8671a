#include <gtest/gtest.h>

#include <string_view>

#include "url/url_pattern.hpp"

namespace moorhaven::url {
namespace {

struct MatchCase {
  std::string_view address;
  bool matches;
};

void expect_matches(std::string_view pattern, std::initializer_list<MatchCase> cases) {
  SCOPED_TRACE(pattern);
  const auto compiled = UrlPattern::parse(pattern);
  ASSERT_TRUE(compiled) << compiled.error();
  for (const MatchCase& c : cases) {
    const auto address = parse(c.address);
    ASSERT_TRUE(address) << c.address;
    EXPECT_EQ(compiled->matches(*address), c.matches) << c.address;
  }
}

TEST(UrlPattern, LiteralHostAndWildcardPath) {
  expect_matches("https://example.com/*", {
                                              {"https://example.com/", true},
                                              {"https://EXAMPLE.com/a/b?x=1#y", true},
                                              {"https://u:p@example.com/", true},
                                              {"http://example.com/", false},
                                              {"https://example.com:8443/", false},
                                              {"https://a.example.com/", false},
                                              {"https://example.com.evil/", false},
                                          });
}

TEST(UrlPattern, WildcardInTheHostNeedsItsDot) {
  expect_matches("https://*.example.com/*", {
                                                {"https://a.example.com/x", true},
                                                {"https://a.b.example.com/", true},
                                                {"https://example.com/", false},
                                                {"https://evilexample.com/", false},
                                            });
  expect_matches("https://:sub.example.com/*", {
                                                   {"https://a.example.com/", true},
                                                   {"https://a.b.example.com/", false},
                                               });
}

TEST(UrlPattern, NamedGroupsStopAtTheDelimiter) {
  expect_matches("https://example.com/users/:id", {
                                                      {"https://example.com/users/42", true},
                                                      {"https://example.com/users/42?tab=1", true},
                                                      {"https://example.com/users/42/x", false},
                                                      {"https://example.com/users/", false},
                                                  });
  expect_matches("https://example.com/:a-:b.txt", {
                                                      {"https://example.com/x-y.txt", true},
                                                      {"https://example.com/x-y-z.txt", true},
                                                      {"https://example.com/x.txt", false},
                                                  });
}

TEST(UrlPattern, LiteralTextIsCanonicalLikeAParsedAddress) {
  expect_matches("HTTPS://EXAMPLE.com:443/a b", {
                                                    {"https://example.com/a%20b", true},
                                                    {"https://example.com/a b", true},
                                                    {"https://example.com:444/a b", false},
                                                });
  expect_matches("https://münchen.example/*", {{"https://xn--mnchen-3ya.example/", true}});
  expect_matches("https://*.MÜNCHEN.example/*", {{"https://a.xn--mnchen-3ya.example/", true}});
  expect_matches("https://0x7f.1/*", {{"http://127.0.0.1/", false}, {"https://127.0.0.1/", true}});
  expect_matches("https://example.com:8443/*", {
                                                   {"https://example.com:8443/", true},
                                                   {"https://example.com/", false},
                                               });
}

TEST(UrlPattern, LaterComponentsDefaultAsTheStandardSays) {
  // After a literal search, the hash is a wildcard; a hash alone makes the search empty.
  expect_matches("https://example.com/p?q=1", {
                                                  {"https://example.com/p?q=1#x", true},
                                                  {"https://example.com/p?q=2", false},
                                              });
  expect_matches("https://example.com/p#top", {
                                                  {"https://example.com/p#top", true},
                                                  {"https://example.com/p?x#top", false},
                                              });
  expect_matches("*://example.com/*", {
                                          {"http://example.com/", true},
                                          {"wss://example.com/", true},
                                      });
  expect_matches("mailto\\:*", {{"mailto:a@b", true}, {"tel:1", false}});
  expect_matches("https://example.com", {
                                            {"https://example.com/any/path?q#f", true},
                                            {"https://example.com:8443/", false},
                                        });
  expect_matches("http*://example.com:*/*", {
                                                {"http://example.com:8080/", true},
                                                {"https://example.com/", true},
                                                {"ftp://example.com/", false},
                                            });
}

TEST(UrlPattern, UnsupportedSyntaxIsRefused) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"https://example.com/(\\d+)", "regular-expression"},
      {"https://example.com/:id(\\d+)", "regular-expression"},
      {"https://example.com/{a}?", "braces"},
      {"https://example.com/:id?", "modifiers"},
      {"https://example.com/*+", "modifiers"},
      {"https://example.com/:a/:a", "duplicate group name"},
      {"/relative/*", "absolute"},
      {"https://example.com/\\", "trailing backslash"},
      {"https://ex ample.com/", "invalid hostname"},
      {"https://a%b.com/", "invalid hostname"},
      {"https://example.com:8x/", "invalid port"},
  };
  for (const auto& [pattern, message] : cases) {
    SCOPED_TRACE(pattern);
    const auto compiled = UrlPattern::parse(pattern);
    ASSERT_FALSE(compiled);
    EXPECT_NE(compiled.error().find(message), std::string::npos) << compiled.error();
  }
}

TEST(UrlPattern, LongAddressesMatchWithoutBacktracking) {
  const auto pattern = UrlPattern::parse("https://example.com/*a*a*a*a*a*b");
  ASSERT_TRUE(pattern);
  const auto address = parse("https://example.com/" + std::string(20000, 'a'));
  ASSERT_TRUE(address);
  EXPECT_FALSE(pattern->matches(*address));
}

}  // namespace
}  // namespace moorhaven::url

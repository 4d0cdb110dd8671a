/*
 * Tests the mapping between the program's custom-scheme addresses and the http or https hosts the
 * web view engine serves them on. A local glob matcher stands in for the engine's request filter,
 * so the tests can check that the filter strings from scheme_filter let through exactly the
 * addresses that scheme_of_request accepts. engine_address rewrites a load toward the engine, and
 * handler_address turns an incoming request back into the custom form; both are checked against
 * one two-scheme table. Header blocks, reason phrases and creation error text are checked as plain
 * string results.
 */
#include "webview2/mapping.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace moorhaven::webview2 {
namespace {

// The engine's filter glob: '*' any run, '?' one character, matched against the whole
// address.
bool glob_matches(std::string_view pattern, std::string_view text) {
  // The recursion ends here: an empty pattern matches only empty text.
  if (pattern.empty()) return text.empty();
  if (pattern[0] == '*') {
    // Every split is tried, including skip == text.size(), where '*' takes the whole rest. For
    // example, "a*" against "abc" leaves "*" against "bc", which tries "bc", "c" and "", and the
    // empty pattern matches "".
    for (std::size_t skip = 0; skip <= text.size(); ++skip) {
      if (glob_matches(pattern.substr(1), text.substr(skip))) return true;
    }
    return false;
  }
  // '?' or a literal character uses up exactly one character of text, so a shorter text fails
  // here.
  return !text.empty() && (pattern[0] == '?' || pattern[0] == text[0]) &&
         glob_matches(pattern.substr(1), text.substr(1));
}

// Two registered schemes with default handlers; the tests check which name is found, not what a
// handler does.
const std::map<std::string, SchemeHandler> k_schemes{{"hostapp", {}}, {"hostcall", {}}};

TEST(SchemeFilter, NamesExactlyTheSchemesHost) {
  // The secure flag picks https or http for the filter's host address.
  EXPECT_EQ(scheme_filter("hostapp", false), "http://hostapp.localhost/*");
  EXPECT_EQ(scheme_filter("hostcall", true), "https://hostcall.localhost/*");
}

// The filter the engine applies and the host's own check agree on every address: a
// request the filter lets through is always one the host serves, and no other host
// that merely starts with a scheme's name is taken over.
TEST(SchemeFilter, AgreesWithTheRequestCheck) {
  struct Case {
    const char* address;
    const char* scheme;  // null: not a custom-scheme request
  };
  // The rows with a null scheme are lookalikes: a longer domain, an extra label, a subdomain, a
  // port, the other scheme, an unregistered name and user info. Both the filter and the request
  // check must turn each of them down.
  const Case cases[] = {
      {"http://hostapp.localhost/", "hostapp"},
      {"http://hostapp.localhost/index.html?x=1", "hostapp"},
      {"http://HostApp.LOCALHOST/a", "hostapp"},
      {"http://hostcall.localhost/plugin%3Aopener%7Copen_url", "hostcall"},
      {"http://hostapp.example.com/", nullptr},
      {"http://hostapp.localhost.example/", nullptr},
      {"http://hostapp.localhostx/", nullptr},
      {"http://x.hostapp.localhost/", nullptr},
      {"http://hostapp.localhost:8080/", nullptr},
      {"https://hostapp.localhost/", nullptr},
      {"http://other.localhost/", nullptr},
      {"http://user@hostapp.localhost/", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const auto address = url::parse(c.address);
    ASSERT_TRUE(address);
    const auto scheme = scheme_of_request(*address, k_schemes, false);
    // value_or("-") lets "no scheme" and a null expectation compare as the same string.
    EXPECT_EQ(scheme.value_or("-"), c.scheme ? c.scheme : "-");
    // The engine sees the normalised address.
    const bool filtered = glob_matches(scheme_filter("hostapp", false), address->href()) ||
                          glob_matches(scheme_filter("hostcall", false), address->href());
    // The filter is tried for both schemes, and the result must agree with the scheme lookup just
    // made.
    EXPECT_EQ(filtered, c.scheme != nullptr);
  }
  const auto secure = url::parse("https://hostapp.localhost/");
  // The loop above, passing false, refused this https address; with secure set it is accepted.
  EXPECT_EQ(scheme_of_request(*secure, k_schemes, true), "hostapp");
}

// Both ways between the program's custom-scheme addresses and the engine's http hosts.
TEST(CustomSchemeAddress, MapsOnlyRegisteredSchemesBothWays) {
  // The last three rows come back unchanged: a scheme that is not registered, a name that only
  // begins with a registered one, and a form without "//".
  const struct {
    const char* in;
    bool secure;
    const char* out;
  } loads[] = {
      {"hostapp://localhost", false, "http://hostapp.localhost"},
      {"hostapp://localhost/a?b#c", true, "https://hostapp.localhost/a?b#c"},
      {"hostcall://localhost/x", false, "http://hostcall.localhost/x"},
      {"https://community.moorhaven.example/", false, "https://community.moorhaven.example/"},
      {"hostappx://localhost", false, "hostappx://localhost"},
      {"hostapp:/localhost", false, "hostapp:/localhost"},
  };
  for (const auto& c : loads) {
    const auto address = url::parse(c.in);
    ASSERT_TRUE(address) << c.in;
    EXPECT_EQ(engine_address(*address, k_schemes, c.secure), c.out) << c.in;
  }

  const struct {
    const char* request;
    const char* handled;
  } requests[] = {
      {"http://hostapp.localhost/", "hostapp://localhost/"},
      {"http://hostapp.localhost/style.css", "hostapp://localhost/style.css"},
      {"http://HostApp.localhost/a/b.css?v=1#top", "hostapp://localhost/a/b.css?v=1#top"},
      {"https://hostcall.localhost/plugin%3Aopener%7Copen_url",
       "hostcall://localhost/plugin%3Aopener%7Copen_url"},
  };
  for (const auto& c : requests) {
    const auto address = url::parse(c.request);
    ASSERT_TRUE(address) << c.request;
    // The secure flag comes from the request's own scheme, so both the http and the https rows are
    // found.
    const auto scheme = scheme_of_request(*address, k_schemes, address->scheme() == "https");
    ASSERT_TRUE(scheme) << c.request;
    EXPECT_EQ(handler_address(*address, *scheme), c.handled) << c.request;
  }
}

// Headers that would start a forged line, or whose name is empty or holds ':' or a newline, are
// dropped whole rather than cleaned. "F" survives with an empty value, as "F: ".
TEST(ResponseHeaders, OneLinePerHeaderAndNoForgedLines) {
  EXPECT_EQ(response_header_block({}), "");
  // The lines are joined by '\n' with no trailing newline, and no headers give an empty block.
  EXPECT_EQ(response_header_block({{"Content-Type", "text/html"}, {"Host-Response", "ok"}}),
            "Content-Type: text/html\nHost-Response: ok");
  // A value or name that would start a line of its own, a name that is no name.
  EXPECT_EQ(response_header_block({{"A", "1\r\nSet-Cookie: x=1"},
                                   {"B\n", "2"},
                                   {"C", std::string("3\0x", 3)},
                                   {"D:E", "4"},
                                   {"", "5"},
                                   {"F", ""}}),
            "F: ");
}

TEST(ReasonPhrase, StandardTextsOrNone) {
  EXPECT_EQ(reason_phrase(200), "OK");
  EXPECT_EQ(reason_phrase(404), "Not Found");
  EXPECT_EQ(reason_phrase(405), "Method Not Allowed");
  EXPECT_EQ(reason_phrase(500), "Internal Server Error");
  // A code with no standard text gives an empty phrase rather than a made-up one.
  EXPECT_EQ(reason_phrase(599), "");
}

TEST(CreationError, CarriesTheEnginesText) {
  // Always eight hex digits, zero padded, so 0 prints as "0x00000000".
  EXPECT_EQ(hresult_hex(0x80070002u), "0x80070002");
  EXPECT_EQ(hresult_hex(0), "0x00000000");
  EXPECT_EQ(creation_error("Unspecified error (0x80004005)").message,
            "failed to create webview: WebView2 error: Unspecified error (0x80004005)");
}

}  // namespace
}  // namespace moorhaven::webview2

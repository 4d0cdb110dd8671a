/*
 * Tests the local content path. builtin_content_table stores the placeholder page
 * Brotli-compressed, and ContentTable::get decodes an entry or reports it absent.
 * serve_local_request maps a URL to a key and answers 200 with the body, a Content-Type and an
 * Access-Control-Allow-Origin that echoes the given origin, or 500 with a plain-text message.
 * percent_decode_lossy and web_view_origin are tested as the pieces that feed the path and that
 * header.
 */
#include <brotli/decode.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "brotli_fixture.hpp"
#include "context/content_server.hpp"

namespace moorhaven {
namespace {

constexpr std::string_view k_page =
    "<!doctype html><meta charset=\"utf-8\"><title>Loading</title>\n";
constexpr std::string_view k_site_origin = "https://moorhaven.example";

// Returns the named header's value and fails the test if the name appears twice, so every header
// check also checks uniqueness. Names are compared exactly.
std::optional<std::string> header(const SchemeResponse& response, std::string_view name) {
  std::optional<std::string> found;
  for (const auto& [key, value] : response.headers) {
    if (key == name) {
      EXPECT_FALSE(found) << "header twice: " << name;
      found = value;
    }
  }
  return found;
}

TEST(BuiltinContent, HoldsThePlaceholderPageAsBrotli) {
  ContentTable table = builtin_content_table();
  EXPECT_EQ(table.keys(), std::vector<std::string>{"/index.html"});
  EXPECT_EQ(table.get("/index.html"), std::string(k_page));

  auto stored = table.stored("/index.html");
  ASSERT_TRUE(stored);
  // The stored form is compressed, so it must be shorter than the page.
  EXPECT_LT(stored->size(), k_page.size());
  // The buffer holds exactly the page's length, so a stream that decodes to more would not fit and
  // the decode would fail.
  std::string decoded(k_page.size(), '\0');
  std::size_t size = decoded.size();
  ASSERT_EQ(
      BrotliDecoderDecompress(stored->size(), reinterpret_cast<const std::uint8_t*>(stored->data()),
                              &size, reinterpret_cast<std::uint8_t*>(decoded.data())),
      BROTLI_DECODER_RESULT_SUCCESS);
  decoded.resize(size);
  EXPECT_EQ(decoded, k_page);
}

// Only complete streams decode. Dropping the last byte or adding one after the end both make an
// entry absent, as do garbage and an empty entry; a key that was never stored gives nullopt too.
TEST(BuiltinContent, StreamsThatDoNotDecodeCountAsAbsent) {
  const std::string good = testing::brotli("fine");
  const std::string truncated = good.substr(0, good.size() - 1);
  const std::string trailing = good + "x";
  const ContentFile files[] = {{"good", good},
                               {"garbage", "\xff\xff\xff\xff"},
                               {"truncated", truncated},
                               {"trailing", trailing},
                               {"empty", ""}};
  ContentTable table(files);
  EXPECT_EQ(table.get("/good"), "fine");
  for (const char* key : {"/garbage", "/truncated", "/trailing", "/empty", "/missing"}) {
    EXPECT_EQ(table.get(key), std::nullopt) << key;
  }
}

// Every request for the built-in table gets the placeholder page; the label follows
// the requested name where its extension names a text type, else the content.
TEST(ServeLocalRequest, AnswersEveryPathWithThePlaceholderPage) {
  // Every URL lands on the one stored page, and the label follows the decoded path's extension,
  // matched without case ("STYLE.CSS"). A query, a fragment or a path that is empty
  // ("localhost?/style.css") never supplies the extension. Percent-decoding happens before the
  // extension is read, so "%73tyle.css" is CSS.
  const struct {
    const char* url;
    const char* type;
  } cases[] = {
      {"hostapp://localhost", "text/html"},
      {"hostapp://localhost/", "text/html"},
      {"hostapp://localhost/index.html", "text/html"},
      {"hostapp://localhost/any/path", "text/html"},
      {"hostapp://localhost/any/path/", "text/html"},
      {"hostapp://localhost/style.css", "text/css"},
      {"hostapp://localhost/STYLE.CSS", "text/css"},
      {"hostapp://localhost/theme.less", "text/css"},
      {"hostapp://localhost/app.js", "text/javascript"},
      {"hostapp://localhost/app.mjs", "text/javascript"},
      {"hostapp://localhost/data.json", "application/json"},
      {"hostapp://localhost/notes.txt", "text/plain"},
      {"hostapp://localhost/logo.svg", "image/svg+xml"},
      // Not trusted: the page's own text says HTML before the extension is asked.
      {"hostapp://localhost/logo.png", "text/html"},
      {"hostapp://localhost/favicon.ico", "text/html"},
      {"hostapp://localhost/clip.mp4", "text/html"},
      {"hostapp://localhost/blob.bin", "text/html"},
      // Query and fragment choose nothing.
      {"hostapp://localhost/index.html?v=2#top", "text/html"},
      {"hostapp://localhost/style.css?v=2", "text/css"},
      {"hostapp://localhost/page#x.css", "text/html"},
      {"hostapp://localhost?/style.css", "text/html"},
      // A percent-encoded slash at the start decodes to a second root.
      {"hostapp://localhost/%2F", "text/html"},
      {"hostapp://localhost/%2Findex.html", "text/html"},
      {"hostapp://localhost/%73tyle.css", "text/css"},
      // Traversal only ever names a key.
      {"hostapp://localhost/../../etc/passwd", "text/html"},
      {"hostapp://localhost/%2E%2E%5C%2E%2E%5Cwin.ini", "text/html"},
      // Outside the local origin: served as the empty path.
      {"https://elsewhere.example/style.css", "text/html"},
      {"", "text/html"},
  };
  ContentTable table = builtin_content_table();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // k_site_origin must come back unchanged in Access-Control-Allow-Origin.
    SchemeResponse response = serve_local_request(table, c.url, k_site_origin);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, k_page);
    EXPECT_EQ(header(response, "Content-Type"), c.type);
    EXPECT_EQ(header(response, "Access-Control-Allow-Origin"), k_site_origin);
    EXPECT_EQ(header(response, "Content-Security-Policy"), std::nullopt);
    // Exactly two headers: no Content-Security-Policy and nothing else is added.
    EXPECT_EQ(response.headers.size(), 2u);
  }
}

TEST(ServeLocalRequest, FallsBackToHtmlThenIndexThenTheRootPage) {
  const std::string docs = testing::brotli("docs");
  const std::string about = testing::brotli("about");
  const std::string root = testing::brotli("root");
  const ContentFile files[] = {
      {"docs/index.html", docs}, {"about.html", about}, {"index.html", root}};
  ContentTable table(files);
  const struct {
    const char* url;
    const char* body;
  } cases[] = {
      {"hostapp://localhost/docs", "docs"},
      {"hostapp://localhost/docs/", "docs"},
      {"hostapp://localhost/docs\\index.html", "docs"},
      {"hostapp://localhost/about", "about"},
      {"hostapp://localhost/about.html", "about"},
      {"hostapp://localhost/nowhere", "root"},
  };
  for (const auto& c : cases) {
    // The literal origin "null" is accepted and echoed.
    SchemeResponse response = serve_local_request(table, c.url, "null");
    EXPECT_EQ(response.body, c.body) << c.url;
    // Named by the request, not by the key that answered.
    EXPECT_EQ(header(response, "Content-Type"), "text/html") << c.url;
  }
}

// The only entry is not Brotli, so even the root counts as missing. The 500 body names the decoded
// path without its leading slash or query. Ill-formed UTF-8 from percent-decoding is replaced:
// "%FF%C0%AFx" gives three replacement characters, one per bad byte, then "x".
TEST(ServeLocalRequest, AnswersAMissOrAnUndecodableEntryWithTheErrorReply) {
  const ContentFile files[] = {{"index.html", "not brotli at all"}};
  ContentTable table(files);
  const struct {
    const char* url;
    const char* message;
  } cases[] = {
      {"hostapp://localhost/", "asset not found: index.html"},
      {"hostapp://localhost/a/b.css?x", "asset not found: a/b.css"},
      {"hostapp://localhost/%E2%82%AC", "asset not found: \xe2\x82\xac"},
      {"hostapp://localhost/%FF%C0%AFx", "asset not found: \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdx"},
  };
  for (const auto& c : cases) {
    SchemeResponse response = serve_local_request(table, c.url, k_site_origin);
    EXPECT_EQ(response.status, 500) << c.url;
    EXPECT_EQ(response.body, c.message) << c.url;
    EXPECT_EQ(header(response, "Content-Type"), "text/plain");
    EXPECT_EQ(header(response, "Access-Control-Allow-Origin"), k_site_origin);
    EXPECT_EQ(response.headers.size(), 2u);
  }
}

// An origin holding CR, LF or DEL cannot be a header value. The reply is a 500 text/plain with no
// Access-Control-Allow-Origin at all.
TEST(ServeLocalRequest, RefusesAnOriginThatCannotBeAHeaderValue) {
  for (const char* origin : {"https://a.example\r\nSet-Cookie: x=1", "https://a.example\x7f"}) {
    SchemeResponse response =
        serve_local_request(builtin_content_table(), "hostapp://localhost/", origin);
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(header(response, "Content-Type"), "text/plain");
    EXPECT_EQ(header(response, "Access-Control-Allow-Origin"), std::nullopt);
  }
  // Spaces, tabs and bytes above 0x7f can travel in a header: such an origin is echoed.
  for (const char* origin : {"https://a.example ", "\thttps://\xc3\xa9.example~"}) {
    SchemeResponse response =
        serve_local_request(builtin_content_table(), "hostapp://localhost/", origin);
    EXPECT_EQ(response.status, 200) << origin;
    EXPECT_EQ(header(response, "Access-Control-Allow-Origin"), origin);
  }
}

// "%" followed by two hex digits is decoded and anything else is kept literally; the bytes are
// then checked as UTF-8, raw bytes included. "%E2%82" is a cut-short three-byte sequence and gives
// one replacement. "%ED%A0%80" gives three, since that lead byte cannot start a surrogate
// sequence.
TEST(PercentDecodeLossy, ReplacesEachIllFormedSequenceOnce) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"plain", "plain"},
      {"%2F%2f", "//"},
      {"%", "%"},
      {"%2", "%2"},
      {"%zz%4", "%zz%4"},
      {"%E2%82%AC", "\xe2\x82\xac"},
      {"%E2%82", "\xef\xbf\xbd"},  // truncated: one replacement
      {"%E2%82x", "\xef\xbf\xbdx"},
      {"%ED%A0%80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // a surrogate is no prefix
      {"%F0%9F%98%80", "\xf0\x9f\x98\x80"},
      {"%F4%90%80%80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // above U+10FFFF
      {"\xc3", "\xef\xbf\xbd"},  // raw bytes are checked too
  };
  for (const auto& c : cases) EXPECT_EQ(percent_decode_lossy(c.in), c.out) << c.in;
}

// An engine that serves each custom scheme N as the http host N.localhost.
std::string served_on_http(std::string_view scheme) {
  return "http://" + std::string(scheme) + ".localhost";
}

TEST(WebViewOrigin, IsTheStartAddressOriginOrTheSchemeHost) {
  const struct {
    const char* start;
    const char* origin;
  } cases[] = {
      {"https://moorhaven.example/forum/latest?x#y", "https://moorhaven.example"},
      {"https://moorhaven.example:443/", "https://moorhaven.example"},
      {"https://moorhaven.example:8443/", "https://moorhaven.example:8443"},
      {"http://Moorhaven.Example:80/", "http://moorhaven.example"},
      {"http://b\303\274cher.example/", "http://xn--bcher-kva.example"},
      {"data:text/html,hello", "null"},
      {"hostapp://localhost/index.html", "http://hostapp.localhost"},
      {"about:blank", "http://about.localhost"},
  };
  for (const auto& c : cases) {
    auto start = url::parse(c.start);
    ASSERT_TRUE(start) << c.start;
    EXPECT_EQ(web_view_origin(*start, served_on_http), c.origin) << c.start;
  }
}

// The non-default port survives all the way into the response header.
TEST(WebViewOrigin, ReachesTheResponseHeader) {
  auto start = url::parse("https://moorhaven.example:8443/forum");
  ASSERT_TRUE(start);
  SchemeResponse response = serve_local_request(builtin_content_table(), "hostapp://localhost/",
                                                web_view_origin(*start, served_on_http));
  EXPECT_EQ(header(response, "Access-Control-Allow-Origin"), "https://moorhaven.example:8443");
}

}  // namespace
}  // namespace moorhaven

#include "main/site_record.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace moorhaven {
namespace {

struct FaultyRecord {
  const char* text;
  const char* diagnostic;  // exact, or a prefix when it ends with '*'
};

TEST(SiteRecord, FaultyRecordsStopWithTheirDiagnostic) {
  const FaultyRecord cases[] = {
      {R"(["https://a.example/"])", "url"},
      {R"({"domain": "a.example", "name": "A"})", "url"},
      {R"({"url": 5, "domain": "a.example", "name": "A"})", "url"},
      {R"({"url": null, "domain": "a.example", "name": "A"})", "url"},
      {R"({"url": "community", "domain": "a.example", "name": "A"})",
       "url: missing-scheme-non-relative-URL"},
      {R"({"url": "", "domain": "a.example", "name": "A"})",
       "url: missing-scheme-non-relative-URL"},
      {R"({"url": "https://a.example:99999/", "domain": "a.example", "name": "A"})",
       "url: port-out-of-range"},
      {R"({"url": "https://a.example/", "name": "A"})", "domain"},
      {R"({"url": "https://a.example/"})", "domain"},
      {R"({"url": "https://a.example/", "domain": 1, "name": "A"})", "domain"},
      {R"({"url": "https://a.example/", "domain": "a.example"})", "name"},
      {R"({"url": "https://a.example/", "domain": "a.example", "name": false})", "name"},
      // The first failing step decides, whatever else is wrong later.
      {R"({"url": 1, "domain": 2, "name": 3})", "url"},
  };
  for (const auto& c : cases) {
    auto record = parse_site_record(c.text);
    ASSERT_FALSE(record) << c.text;
    EXPECT_EQ(record.error().message, c.diagnostic) << c.text;
  }
}

TEST(SiteRecord, JsonErrorsNameLineAndColumn) {
  for (const char* text : {"", "{", "{\"url\": \"https://a.example/\"} x", "{\n  \"url\": ,\n}"}) {
    auto record = parse_site_record(text);
    ASSERT_FALSE(record) << text;
    EXPECT_TRUE(record.error().message.starts_with("app.json: ")) << record.error().message;
    EXPECT_NE(record.error().message.find("line "), std::string::npos) << record.error().message;
    EXPECT_NE(record.error().message.find("column "), std::string::npos) << record.error().message;
  }
}

std::string utf16(std::string_view ascii, bool big_endian, bool bom) {
  std::string out = bom ? (big_endian ? "\xFE\xFF" : "\xFF\xFE") : "";
  for (char c : ascii) {
    out += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return out;
}

// Texts that are not UTF-8, or that make the reader quote control characters or a very
// long token: the diagnostic names the fault, on one line, with no raw byte of the text.
TEST(SiteRecord, EncodingAndRawByteFaultsAreNamedAndEscaped) {
  const std::string head = R"({"url": "https://a.example/", "domain": "a.example", "name": ")";
  const std::string huge(5'000'000, 'n');
  const std::string last_read = "..." + std::string(40, 'n');
  const std::string json_error = "app.json: [json.exception.parse_error.101] parse error at line ";
  const struct {
    std::string text;
    std::string diagnostic;
  } cases[] = {
      {head + "Moor\xFFhaven\"}",
       "app.json: parse error at line 1, column 67: the text is not UTF-8: invalid byte <0xFF>"},
      {"{\n  \"name\": \"\xC3\x28\"\n}",
       "app.json: parse error at line 2, column 12: the text is not UTF-8: invalid byte <0xC3>"},
      // An overlong form, a surrogate, a sequence cut off by the end.
      {"{\"name\": \"\xC0\xAF\"}",
       "app.json: parse error at line 1, column 11: the text is not UTF-8: invalid byte <0xC0>"},
      {"{\"name\": \"\xED\xA0\x80\"}",
       "app.json: parse error at line 1, column 11: the text is not UTF-8: invalid byte <0xED>"},
      {"{\"name\": \"\xE2\x82",
       "app.json: parse error at line 1, column 11: the text is not UTF-8: invalid byte <0xE2>"},
      {utf16(R"({"url": "https://a.example/"})", false, true),
       "app.json: parse error at line 1, column 1: the text is UTF-16 (little-endian, with a "
       "byte order mark), not UTF-8"},
      {utf16(R"({"url": "https://a.example/"})", true, true),
       "app.json: parse error at line 1, column 1: the text is UTF-16 (big-endian, with a byte "
       "order mark), not UTF-8"},
      {utf16(R"({"url": "https://a.example/"})", false, false),
       "app.json: parse error at line 1, column 1: the text is UTF-16 (little-endian), not UTF-8"},
      {utf16("\n{}", true, false),
       "app.json: parse error at line 1, column 1: the text is UTF-16 (big-endian), not UTF-8"},
      // Zero bytes that make no code unit of either width.
      {std::string("{\0\0}", 4),
       "app.json: parse error at line 1, column 2: the text holds a zero byte"},
      {std::string("\0\0x}", 4),
       "app.json: parse error at line 1, column 1: the text holds a zero byte"},
      // One character: the shortest text that can show its code units.
      {utf16("{", false, false),
       "app.json: parse error at line 1, column 1: the text is UTF-16 (little-endian), not UTF-8"},
      {utf16("{", true, false),
       "app.json: parse error at line 1, column 1: the text is UTF-16 (big-endian), not UTF-8"},
      {std::string("\xFF\xFE\0\0{\0\0\0}\0\0\0", 12),
       "app.json: parse error at line 1, column 1: the text is UTF-32 (little-endian, with a "
       "byte order mark), not UTF-8"},
      {std::string("\0\0\xFE\xFF\0\0\0{\0\0\0}", 12),
       "app.json: parse error at line 1, column 1: the text is UTF-32 (big-endian, with a "
       "byte order mark), not UTF-8"},
      {std::string("{\0\0\0}\0\0\0", 8),
       "app.json: parse error at line 1, column 1: the text is UTF-32 (little-endian), not UTF-8"},
      {std::string("\0\0\0{\0\0\0}", 8),
       "app.json: parse error at line 1, column 1: the text is UTF-32 (big-endian), not UTF-8"},
      // The reader escapes C0 controls itself; DEL and C1 controls are escaped on top.
      {R"({"url": "https://a.example/", "domain": "a)"
       "\x1B[2J\"}",
       json_error + "1, column 43: syntax error while parsing value - invalid string: control "
                    "character U+001B (ESC) must be escaped to \\u001B; last read: '\"a<U+001B>'"},
      {R"({"url": "https://a.example/", "domain": "d)"
       "\x7F\xC2\x85\x01\"}",
       json_error + "1, column 46: syntax error while parsing value - invalid string: control "
                    "character U+0001 (SOH) must be escaped to \\u0001; last read: "
                    "'\"d<U+007F><U+0085><U+0001>'"},
      {"{\x1B[31m}", json_error + "1, column 2: syntax error while parsing object key - invalid "
                                  "literal; last read: '{<U+001B>'; expected string literal"},
      // A 5 MB name: the diagnostic keeps the end of what was read.
      {head + huge, json_error +
                        "1, column 5000063: syntax error while parsing value - invalid "
                        "string: missing closing quote; last read: '" +
                        last_read + "'"},
      // A string that itself holds the reader's "'; expected " is still cut at its end.
      {head + "'; expected " + huge, json_error +
                                         "1, column 5000075: syntax error while parsing value - "
                                         "invalid string: missing closing quote; last read: '" +
                                         last_read + "'"},
      {head + huge + "\xFF\"}",
       "app.json: parse error at line 1, column 5000063: the text is not UTF-8: invalid byte "
       "<0xFF>"},
      // The reader would stop at a zero byte and take what follows for the end.
      {std::string("\0{}", 3),
       "app.json: parse error at line 1, column 1: the text holds a zero byte"},
      {std::string(R"({"url": "https://a.example/", "domain": "a", "name": "A"})") + '\n' +
           std::string("\0\"name\": 1}", 12),
       "app.json: parse error at line 2, column 1: the text holds a zero byte"},
      // A number beyond the reader's range threw past the loader: no diagnostic at all.
      {"{\n  \"url\": 1e400}",
       "app.json: [json.exception.out_of_range.406] number overflow "
       "parsing '1e400' at line 2, column 14"},
      {"{\"name\": 1" + std::string(500, '0') + "}",
       "app.json: [json.exception.out_of_range.406] number overflow parsing '..." +
           std::string(40, '0') + "' at line 1, column 510"},
  };
  for (const auto& c : cases) {
    auto record = parse_site_record(c.text);
    ASSERT_FALSE(record) << c.diagnostic;
    EXPECT_EQ(record.error().message, c.diagnostic);
  }
}

TEST(SiteRecord, DuplicatedMembersAreWarnedAndTheLastCounts) {
  const std::string text =
      "{\"url\": \"https://a.example/\", \"domain\": \"a.example\", \"name\": \"A\", "
      "\"name\": \"B\", \"name\": \"C\", \"x\\u0001\": 1, \"x\\u0001\": 2, "
      "\"nested\": {\"k\": 1, \"k\": 2}, \"" +
      std::string(200, 'k') + "\": 1, \"" + std::string(200, 'k') + "\": 2}";
  auto record = parse_site_record(text);
  ASSERT_TRUE(record) << record.error().message;
  EXPECT_EQ(record->name, "C");
  EXPECT_EQ(
      site_record_warnings(text),
      (std::vector<std::string>{
          "member \"name\" appears 3 times; a start uses the last one",
          "member \"x<U+0001>\" appears 2 times; a start uses the last one",
          "member \"" + std::string(77, 'k') + "...\" appears 2 times; a start uses the last one",
      }));
  EXPECT_TRUE(site_record_warnings(R"({"url": "https://a.example/", "name": "A"})").empty());
  // Only the record's own members: the same name in an array of objects is no duplicate.
  EXPECT_TRUE(site_record_warnings(R"([{"url": 1}, {"url": 2}])").empty());
}

TEST(SiteRecord, PrintableEscapesControlsAndInvalidBytesOnly) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"plain /path/app.json", "plain /path/app.json"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {std::string("a\0b\nc\x1B\x7F", 7), "a<U+0000>b<U+000A>c<U+001B><U+007F>"},
      {"\xC2\x85\xC2\x9F\xC2\xA0", "<U+0085><U+009F>\xC2\xA0"},
      {"\xFF\xC3(\xE2\x82", "<0xFF><0xC3>(<0xE2><0x82>"},
  };
  for (const auto& c : cases) EXPECT_EQ(printable(c.in), c.out);
}

TEST(SiteRecord, LoadsNormalisedAddressAndKeepsTextsUnchanged) {
  auto record = parse_site_record(
      R"({"extra": [1, 2], "domain": "Moorhaven.Example", "name": "", "url": "HTTPS://Community.MOORHAVEN.example"})");
  ASSERT_TRUE(record) << record.error().message;
  EXPECT_EQ(record->url.href(), "https://community.moorhaven.example/");
  EXPECT_EQ(record->domain, "Moorhaven.Example");
  EXPECT_EQ(record->name, "");
  // A UTF-8 byte order mark is still UTF-8.
  EXPECT_TRUE(parse_site_record(
      "\xEF\xBB\xBF{\"url\": \"https://a.example/\", \"domain\": \"a\", \"name\": \"\"}"));
}

TEST(SiteRecord, TheBuiltRecordLoads) {
  auto record = parse_site_record(builtin::site_record_text);
  ASSERT_TRUE(record) << record.error().message;
  EXPECT_EQ(record->name, "Moorhaven");
  EXPECT_EQ(record->url.scheme(), "https");
  EXPECT_TRUE(record->url.hostname().ends_with("." + record->domain));
}

}  // namespace
}  // namespace moorhaven

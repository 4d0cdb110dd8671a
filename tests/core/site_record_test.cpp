#include "main/site_record.hpp"

#include <gtest/gtest.h>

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

TEST(SiteRecord, LoadsNormalisedAddressAndKeepsTextsUnchanged) {
  auto record = parse_site_record(
      R"({"extra": [1, 2], "domain": "Moorhaven.Example", "name": "", "url": "HTTPS://Community.MOORHAVEN.example"})");
  ASSERT_TRUE(record) << record.error().message;
  EXPECT_EQ(record->url.href(), "https://community.moorhaven.example/");
  EXPECT_EQ(record->domain, "Moorhaven.Example");
  EXPECT_EQ(record->name, "");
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

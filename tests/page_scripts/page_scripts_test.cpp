/*
 * Tests the helpers that build the page scripts. js_string_literal must turn any text into one
 * inert ASCII literal, and fill_placeholders must substitute each placeholder exactly once.
 * scheme_address_format splits an origin pattern around the engine's marker. The rendered scripts
 * must carry their values as such literals, with no placeholder left.
 */
#include "page_scripts/page_scripts.hpp"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace moorhaven::scripts {
namespace {

// Restarts each search one past the last hit, so overlapping matches count: "aa" in "aaa" gives 2.
std::size_t count(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(JsStringLiteral, HostileTextStaysOneLiteral) {
  const std::string cases[] = {
      R"(a"b)",
      R"(back\slash)",
      "</script><script>alert(1)</script>",
      "line\nbreak",
      "\xe2\x80\xa8 and \xe2\x80\xa9",
      "a'b`${c}`",
      "&amp;<!--",
  };
  for (const std::string& text : cases) {
    const std::string literal = js_string_literal(text);
    SCOPED_TRACE(literal);
    // Reading the literal back as JSON must give the original text, so escaping loses nothing.
    EXPECT_EQ(nlohmann::json::parse(literal).get<std::string>(), text);
    // One string literal: quotes only at the ends, nothing HTML or a line end could cut.
    EXPECT_EQ(literal.front(), '"');
    EXPECT_EQ(literal.back(), '"');
    // Every quote besides the two at the ends must be escaped: total quotes equal 2 plus the
    // escaped ones.
    EXPECT_EQ(count(literal, "\""), 2 + count(literal, "\\\""));
    EXPECT_EQ(literal.find_first_of("<>&\n"), std::string::npos);
    // Every byte is below 0x80, so any non-ASCII character must appear as an escape.
    for (unsigned char c : literal) EXPECT_LT(c, 0x80);
  }
}

TEST(JsStringLiteral, BytesThatAreNotUtf8BecomeReplacementCharacters) {
  EXPECT_EQ(js_string_literal("a\xff"), R"("a\ufffd")");
}

// Values are not scanned again after they are inserted, so the text of B inside A's value stays
// unchanged.
TEST(FillPlaceholders, ReplacesEachPlaceholderOnceInOnePass) {
  // The first value contains the second placeholder's text: it must stay as it is.
  const Substitution values[] = {{"__PARAM_A__", "\"__PARAM_B__\""}, {"__PARAM_B__", "2"}};
  auto filled = fill_placeholders("f(__PARAM_B__, __PARAM_A__);", values);
  ASSERT_TRUE(filled.has_value()) << filled.error().message;
  EXPECT_EQ(*filled, "f(2, \"__PARAM_B__\");");
}

TEST(FillPlaceholders, RejectsTemplatesThatDoNotHaveEachPlaceholderExactlyOnce) {
  struct Case {
    std::string_view script;
    std::vector<Substitution> values;
  };
  // Refused cases are no placeholder, a placeholder twice, a placeholder in the script with no
  // value, and a name outside the __PARAM_ form even when it appears once.
  const Case cases[] = {
      {"no placeholder", {{"__PARAM_A__", "1"}}},
      {"__PARAM_A__ + __PARAM_A__", {{"__PARAM_A__", "1"}}},
      {"__PARAM_A__ + __PARAM_B__", {{"__PARAM_A__", "1"}}},
      {"__OTHER__", {{"__OTHER__", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_FALSE(fill_placeholders(c.script, c.values).has_value());
  }
}

// The pattern splits at the marker into before_name and after_name, which is empty when the name
// comes first.
TEST(SchemeAddressFormat, FollowsWhereTheEngineWritesTheName) {
  const std::string marker(k_scheme_marker);
  auto windows = scheme_address_format("http://" + marker + ".localhost");
  ASSERT_TRUE(windows.has_value());
  EXPECT_EQ(windows->before_name, "http://");
  EXPECT_EQ(windows->after_name, ".localhost");
  auto webkit = scheme_address_format(marker + "://localhost");
  ASSERT_TRUE(webkit.has_value());
  EXPECT_EQ(webkit->before_name, "");
  EXPECT_EQ(webkit->after_name, "://localhost");

  // A pattern with no marker, or with two, gives no format.
  EXPECT_FALSE(scheme_address_format("http://hostcall.localhost").has_value());
  EXPECT_FALSE(scheme_address_format(marker + "://" + marker).has_value());
}

TEST(RenderedScripts, CarryTheirValuesAsLiteralsAndNoPlaceholder) {
  const std::string key = R"(k"e\y</script>)";
  const std::string invoke = invoke_script(key);
  EXPECT_NE(invoke.find("const key = " + js_string_literal(key) + ";"), std::string::npos);

  const std::string metadata = metadata_script("win\"dow", "view\\");
  EXPECT_NE(metadata.find("label: " + js_string_literal("win\"dow") + " }"), std::string::npos);
  EXPECT_NE(metadata.find("label: " + js_string_literal("view\\") + " }"), std::string::npos);

  const std::string core = core_script("http://" + std::string(k_scheme_marker) + ".localhost");
  // The split is embedded as a JSON object with its keys in alphabetical order.
  EXPECT_NE(core.find(R"({"afterName":".localhost","beforeName":"http://"})"), std::string::npos);

  const std::string all[] = {host_marker_script(),
                             invoke,
                             metadata,
                             core,
                             std::string(host_channel_webview2_script()),
                             std::string(path_script()),
                             std::string(listeners_script()),
                             std::string(drag_region_script()),
                             std::string(link_target_script())};
  // No rendered script may be empty or keep a __PARAM_ placeholder. A failure shows the script's
  // first 80 characters.
  for (const std::string& script : all) {
    EXPECT_FALSE(script.empty());
    EXPECT_EQ(script.find("__PARAM_"), std::string::npos) << script.substr(0, 80);
  }
}

TEST(WrapExtensionScript, UsesTheFixedWrapper) {
  // The source goes inside "(function () { " and " })();" unchanged, trailing newline included.
  EXPECT_EQ(wrap_extension_script("'use strict';\nf();\n"),
            "(function () { 'use strict';\nf();\n })();");
}

}  // namespace
}  // namespace moorhaven::scripts

/*
 * Tests label globbing and the PermissionGate. The gate looks up grants by full command name,
 * keeps those whose origin rule fits the caller and whose label patterns fit the given labels, and
 * lets any matching denial refuse the call. A successful check returns a permit carrying the
 * matched grants with their command and global scopes.
 */
#include "context/permissions.hpp"

#include <gtest/gtest.h>

namespace moorhaven {
namespace {

TEST(Glob, MatchesWholeLabelsCaseSensitively) {
  struct Case {
    std::string_view pattern, text;
    bool matches;
  };
  // '*' matches any run, including an empty one, and '?' matches exactly one character. A bracket
  // set may be negated with '!' or '^', and an unclosed '[' is matched literally.
  const Case cases[] = {
      {"main", "main", true},   {"main", "Main", false}, {"main", "main2", false},
      {"*", "", true},          {"*", "anything", true}, {"m*n", "main", true},
      {"m*n", "mains", false},  {"*-*", "a-b", true},    {"*a*a*", "banana", true},
      {"?ain", "main", true},   {"?ain", "ain", false},  {"w[0-9]", "w7", true},
      {"w[0-9]", "wx", false},  {"w[!0-9]", "wx", true}, {"w[!0-9]", "w1", false},
      {"w[ab]", "wb", true},    {"w[", "w[", true},      {"w[", "wa", false},
      {"**", "x", true},        {"a*", "", false},       {"w[^0-9]", "wx", true},
      {"w[^0-9]", "w1", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(glob_matches(c.pattern, c.text), c.matches) << c.pattern << " ~ " << c.text;
  }
}

// Both helpers dereference the parse result directly, so they must be given text that parses.
url::Url address(std::string_view text) {
  return *url::parse(text);
}
url::UrlPattern pattern(std::string_view text) {
  return *url::UrlPattern::parse(text);
}

// One local caller and two remote callers on different hosts, to check that URL patterns tell them
// apart.
const CallerOrigin k_local = LocalCaller{};
const CallerOrigin k_site = RemoteCaller{address("https://site.example/page")};
const CallerOrigin k_elsewhere = RemoteCaller{address("https://elsewhere.example/")};

TEST(PermissionGate, EmptyTablesRefuseEveryExtensionCommand) {
  const PermissionGate gate{PermissionTables{}};
  for (const auto& caller : {k_local, k_site}) {
    EXPECT_FALSE(gate.check("plugin:opener|open_url", "main", "main", caller));
    EXPECT_FALSE(gate.check("plugin:window|internal_toggle_maximize", "main", "main", caller));
  }
  // The refusal text names the full command.
  EXPECT_EQ(refusal_message("plugin:opener|open_url"),
            "Command plugin:opener|open_url not allowed by ACL");
}

TEST(PermissionGate, ApplicationCommandsPassOnlyFromLocalOriginsUnlessChecked) {
  PermissionTables tables;
  // A command with no "plugin:" prefix passes from a local caller with no grant at all. Once
  // application_commands_checked is set, it needs a grant like any other, so here it is refused.
  EXPECT_TRUE(PermissionGate(tables).check("greet", "main", "main", k_local));
  EXPECT_FALSE(PermissionGate(tables).check("greet", "main", "main", k_site));
  tables.application_commands_checked = true;
  EXPECT_FALSE(PermissionGate(tables).check("greet", "main", "main", k_local));
}

TEST(PermissionGate, JudgesGrantsByOriginThenLabels) {
  PermissionTables tables;
  // Each grant holds an origin rule, two label pattern lists, and an optional scope name.
  tables.allowed["plugin:x|local"] = {{LocalRule{}, {"main"}, {}, std::nullopt}};
  tables.allowed["plugin:x|site"] = {
      {RemoteRule{pattern("https://site.example/*")}, {}, {"main"}, "files"}};
  tables.allowed["plugin:x|other_window"] = {{LocalRule{}, {"second"}, {"view-*"}, std::nullopt}};
  tables.allowed["plugin:x|denied"] = {
      {LocalRule{}, {"*"}, {}, std::nullopt},
      {RemoteRule{pattern("https://site.example/*")}, {"*"}, {}, std::nullopt}};
  // The denial's origin fits the site, so the site caller is refused even though its labels match
  // no one. Local callers still pass through the first grant.
  tables.denied["plugin:x|denied"] = {
      // Labels do not narrow a denial.
      {RemoteRule{pattern("https://site.example/*")}, {"nothing-matches"}, {}, std::nullopt}};
  // The site grant's scope name "files" pulls in this command scope. The global scope is looked up
  // under the extension's name, "x".
  tables.command_scopes["files"] = {{R"("/tmp/*")"}, {}};
  tables.global_scopes["x"] = {{R"("global")"}, {}};
  const PermissionGate gate{tables};

  struct Case {
    std::string_view command;
    const CallerOrigin& caller;
    bool allowed;
  };
  const Case cases[] = {
      {"plugin:x|local", k_local, true},    {"plugin:x|local", k_site, false},
      {"plugin:x|site", k_site, true},      {"plugin:x|site", k_elsewhere, false},
      {"plugin:x|site", k_local, false},    {"plugin:x|other_window", k_local, false},
      {"plugin:x|denied", k_site, false},   {"plugin:x|denied", k_local, true},
      {"plugin:x|unknown", k_local, false}, {"plugin:x|site", RemoteCaller{}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gate.check(c.command, "main", "main", c.caller).has_value(), c.allowed) << c.command;
  }

  const auto permit = gate.check("plugin:x|site", "main", "main", k_site);
  ASSERT_TRUE(permit);
  ASSERT_EQ(permit->grants.size(), 1u);
  ASSERT_EQ(permit->command_scopes.size(), 1u);
  EXPECT_EQ(permit->command_scopes[0].allow, std::vector<std::string>{R"("/tmp/*")"});
  ASSERT_TRUE(permit->global_scope);
  EXPECT_EQ(permit->global_scope->allow, std::vector<std::string>{R"("global")"});
}

TEST(PermissionGate, WebViewPatternsComeFirstThenWindowPatterns) {
  PermissionTables tables;
  tables.allowed["plugin:x|y"] = {{LocalRule{}, {"second"}, {"view-*"}, std::nullopt}};
  const PermissionGate gate{tables};
  // The grant passes when the second label fits the second list or the first label fits the first
  // list, and fails when neither does. The last case shows that labels match case-sensitively.
  EXPECT_TRUE(gate.check("plugin:x|y", "main", "view-3", k_local));
  EXPECT_TRUE(gate.check("plugin:x|y", "second", "main", k_local));
  EXPECT_FALSE(gate.check("plugin:x|y", "main", "main", k_local));
  EXPECT_FALSE(gate.check("plugin:x|y", "Second", "View-3", k_local));
}

}  // namespace
}  // namespace moorhaven

/*
 * Tests the opener commands by calling their handlers directly, with the system shell replaced by
 * two recorders. The recorders append each target to opened_ and return whatever shell_result_
 * holds. OpenerTest::call builds an Invocation whose reply callback captures the outcome, so each
 * command must reply before call returns. The file_url and parse_absolute_path tests exercise path
 * handling on its own, under both POSIX and Windows rules.
 */
#include "opener/opener.hpp"

#include <gtest/gtest.h>

#include <future>

#include "opener/paths.hpp"

namespace moorhaven {
namespace {

using nlohmann::json;

// kind tells success from failure. data is the reply text; for a failure it is the JSON-encoded
// message string.
struct Outcome {
  CommandReply::Kind kind;
  std::string data;
};

// Runs one opener command directly, recording what it hands to the shell.
class OpenerTest : public ::testing::Test {
 protected:
  Outcome call(std::string_view command, CommandBody body) {
    std::optional<Outcome> outcome;
    // The reply callback writes into the local outcome by reference. It is only valid for a reply
    // delivered during the handler call.
    Invocation invocation(std::string(command), std::move(body), {}, {}, [&](CommandReply reply) {
      outcome = Outcome{reply.kind(), reply.data()};
    });
    extension_.commands.at(std::string(command))(std::move(invocation));
    // value() throws std::bad_optional_access if the command did not reply synchronously, which
    // fails the test.
    return outcome.value();
  }

  std::vector<std::string> opened_;
  // Setting this to a failure makes every later shell call fail with that message.
  Result<void> shell_result_;
  // The first callback receives target text and the second a parsed URL. Both record into opened_
  // and return shell_result_.
  Extension extension_ = make_opener_extension(
      [this](std::string_view target) {
        opened_.emplace_back(target);
        return shell_result_;
      },
      [this](const url::Url& address, const std::weak_ptr<WebView>&) {
        opened_.emplace_back(address.href());
        return shell_result_;
      });
};

TEST_F(OpenerTest, OpensUrlsOfTheHandedOutSchemesOnly) {
  // The URL is normalized before opening: the host is lowercased and the space becomes %20. A null
  // "with" counts as absent, and success is reported as JSON null.
  auto ok = call("open_url", json{{"url", "https://Example.com/a b"}, {"with", nullptr}});
  EXPECT_EQ(ok.kind, CommandReply::Kind::json);
  EXPECT_EQ(ok.data, "null");
  call("open_url", json{{"url", "mailto:someone@example.com"}});
  call("open_url", json{{"url", "http://example.com/"}});
  EXPECT_EQ(opened_,
            (std::vector<std::string>{"https://example.com/a%20b", "mailto:someone@example.com",
                                      "http://example.com/"}));

  struct Case {
    json body;
    std::string_view message;
  };
  const Case cases[] = {
      {json::object(),
       "invalid args `url` for command `open_url`: command open_url missing required key url"},
      {json{{"url", 5}},
       "invalid args `url` for command `open_url`: [json.exception.type_error.302] type "
       "must be string, but is number"},
      {json{{"url", "https://x.example"}, {"with", 1}},
       "invalid args `with` for command `open_url`: [json.exception.type_error.302] type must be "
       "string, but is number"},
      {json{{"url", "https://x.example"}, {"with", "firefox"}},
       "opening with a named program is not supported"},
      {json{{"url", "file:///etc/passwd"}}, "not allowed to open url file:///etc/passwd"},
      {json{{"url", "not a url"}}, "invalid url: not a url"},
  };
  // Cleared so the emptiness check after the loop shows that no refused case reached the shell.
  opened_.clear();
  for (const auto& c : cases) {
    auto outcome = call("open_url", c.body);
    EXPECT_EQ(outcome.kind, CommandReply::Kind::failure);
    EXPECT_EQ(outcome.data, json(c.message).dump()) << c.body;
  }
  // A bytes payload cannot supply the url key, so the command refuses it.
  EXPECT_EQ(call("open_url", Bytes{"x"}).data, json("invalid args `url` for command `open_url`: "
                                                    "command open_url expected a value for key url "
                                                    "but the IPC call used a bytes payload")
                                                   .dump());
  EXPECT_TRUE(opened_.empty());

  shell_result_ = fail("no handler");
  // The shell's failure message is passed back as the command's failure, as a JSON string.
  EXPECT_EQ(call("open_url", json{{"url", "tel:123"}}).data, R"("no handler")");
}

TEST_F(OpenerTest, OpensPathsOnlyAsFileUrls) {
  call("open_path", json{{"path", "/tmp/a dir/../-rf x#1?.txt"}});
  // "/tmp/a dir/../-rf x#1?.txt" first resolves to /tmp/-rf x#1?.txt. Then the space becomes %20,
  // '#' becomes %23 and '?' becomes %3F, so they stay part of the path.
  EXPECT_EQ(opened_, std::vector<std::string>{"file:///tmp/-rf%20x%231%3F.txt"});
  EXPECT_EQ(call("open_path", json{{"path", "relative/x"}}).data,
            R"("not an absolute path: relative/x")");
  EXPECT_EQ(call("open_path", json{{"path", "/x"}, {"with", "sh"}}).data,
            R"("opening with a named program is not supported")");
  EXPECT_EQ(call("open_path", json::object()).data,
            json("invalid args `path` for command `open_path`: command open_path missing "
                 "required key path")
                .dump());
  // Only the first call reached the shell.
  EXPECT_EQ(opened_.size(), 1u);
}

TEST_F(OpenerTest, RevealsEachItemsFolderOnce) {
  call("reveal_item_in_dir", json{{"path", "/home/me/file.txt"}});
  call("reveal_item_in_dir", json{{"paths", {"/srv/a", "/srv/b", "/opt/c"}}});
  // Each item's parent folder is opened once, in order of first appearance: /srv/a and /srv/b
  // share /srv.
  EXPECT_EQ(opened_, (std::vector<std::string>{"file:///home/me", "file:///srv", "file:///opt"}));
  EXPECT_EQ(call("reveal_item_in_dir", json::object()).data,
            json("invalid args `path` for command `reveal_item_in_dir`: command reveal_item_in_dir "
                 "missing required key path")
                .dump());
  // One item that is not absolute refuses the whole call before anything opens; a
  // folder the system cannot open ends it with the system's message.
  opened_.clear();
  EXPECT_EQ(call("reveal_item_in_dir", json{{"paths", {"/srv/a", "rel"}}}).data,
            R"("not an absolute path: rel")");
  EXPECT_TRUE(opened_.empty());
  shell_result_ = fail("no file manager");
  const auto failed = call("reveal_item_in_dir", json{{"paths", {"/srv/a", "/opt/c"}}});
  EXPECT_EQ(failed.kind, CommandReply::Kind::failure);
  EXPECT_EQ(failed.data, R"("no file manager")");
  // Revealing stops at the first failure, so /opt is never tried.
  EXPECT_EQ(opened_, std::vector<std::string>{"file:///srv"});
}

TEST(FileUrl, WritesDrivesSharesAndRootedPaths) {
  // A drive path gets a third slash after "file:", while "//server/share" puts the server in the
  // host part.
  EXPECT_EQ(opener::file_url("C:/Users/Ana Lu/x.txt"), "file:///C:/Users/Ana%20Lu/x.txt");
  EXPECT_EQ(opener::file_url("//server/share/x"), "file://server/share/x");
  // Each UTF-8 byte is percent-encoded separately, and a literal '%' becomes %25.
  EXPECT_EQ(opener::file_url("/home/\xc3\xa9/%"), "file:///home/%C3%A9/%25");
  // The ends of each kept range, and the bytes just beside them.
  EXPECT_EQ(opener::file_url("/az/AZ/09/-._~:"), "file:///az/AZ/09/-._~:");
  // '`' comes just before 'a', '{' just after 'z', '@' just before 'A', '[' just after 'Z', and
  // ';' just after ':'. All of them are encoded.
  EXPECT_EQ(opener::file_url("/`{@[/;"), "file:///%60%7B%40%5B/%3B");
}

// Paths are read by text in the rules of one system; both sets run here.
TEST(AbsolutePath, ResolvesDotsAndFindsTheHolderInEitherSystemsRules) {
  using opener::PathStyle;
  // generic is the resolved path written with forward slashes, and parent is its containing
  // folder. For a path that is not absolute, both expectations are left unused.
  const struct {
    PathStyle style;
    std::string_view path;
    std::optional<std::string_view> generic;  // absent: not absolute
    std::string_view parent;
  } cases[] = {
      {PathStyle::posix, "/tmp/a dir/../x.txt", "/tmp/x.txt", "/tmp"},
      {PathStyle::posix, "//srv///./b/", "/srv/b/", "/srv/b"},
      {PathStyle::posix, "/../..", "/", "/"},
      {PathStyle::posix, "/a/b/..", "/a/", "/a"},
      {PathStyle::posix, "/x", "/x", "/"},
      {PathStyle::posix, "relative/x", std::nullopt, ""},
      {PathStyle::posix, "", std::nullopt, ""},
      {PathStyle::posix, "C:\\Users", std::nullopt, ""},
      {PathStyle::windows, "C:\\Users\\Ana Lu\\..\\x.txt", "C:/Users/x.txt", "C:/Users"},
      {PathStyle::windows, "d:/x", "d:/x", "d:/"},
      {PathStyle::windows, "C:\\..", "C:/", "C:/"},
      {PathStyle::windows, "\\\\server\\share\\x", "//server/share/x", "//server/share"},
      {PathStyle::windows, "//server/x/", "//server/x/", "//server/x"},
      {PathStyle::windows, "C:relative", std::nullopt, ""},
      {PathStyle::windows, "\\rooted\\no drive", std::nullopt, ""},
      {PathStyle::windows, "\\\\server", std::nullopt, ""},
      {PathStyle::windows, "\\\\\\share\\x", std::nullopt, ""},
      {PathStyle::windows, "/tmp/x", std::nullopt, ""},
      // Only the text in view counts, never what follows it in memory.
      {PathStyle::windows, std::string_view("C:/", 2), std::nullopt, ""},
  };
  // SCOPED_TRACE tags every failure with its path. The ASSERT stops the loop once a path's
  // absoluteness is misjudged, since its other fields would be meaningless.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto parsed = opener::parse_absolute_path(c.path, c.style);
    ASSERT_EQ(parsed.has_value(), c.generic.has_value());
    if (!parsed) continue;
    EXPECT_EQ(parsed->generic(), *c.generic);
    EXPECT_EQ(parsed->parent().generic(), c.parent);
  }
}

}  // namespace
}  // namespace moorhaven

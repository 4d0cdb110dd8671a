// The portable halves of what the Linux backend builds for the engine: the crash and
// load-error pages, download file names, remembered permission answers, what a
// notification may show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/utf8.hpp"
#include "webview/download_names.hpp"
#include "webview/engine_pages.hpp"
#include "webview/notification_text.hpp"
#include "webview/permission_answers.hpp"

namespace moorhaven {
namespace {

namespace fs = std::filesystem;

// An address full of quotes, angle brackets, ampersands and apostrophes, and a reason with quotes
// and brackets, must all come back as entities; a leftover "{{" would mean a template slot went
// unfilled.
TEST(EnginePages, ShowTheAddressAndReasonAsTextOnly) {
  const std::string hostile = "https://x.example/\"><script>alert(1)</script>?a=1&b='2'";
  const std::string page =
      pages::load_error_page(hostile, "Error resolving \"x.example\": <none>", hostile);
  EXPECT_EQ(page.find("<script>alert"), std::string::npos);
  EXPECT_EQ(page.find("{{"), std::string::npos);
  // The escaping expected: " becomes &quot;, > &gt;, < &lt;, & &amp; and ' &#39;, while slashes,
  // parentheses and '=' pass unchanged.
  const std::string address =
      "https://x.example/&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;?a=1&amp;b=&#39;2&#39;";
  // Shown once as text and once as the Retry link's target.
  EXPECT_NE(page.find(">" + address + "<"), std::string::npos);
  EXPECT_NE(page.find("href=\"" + address + "\""), std::string::npos);
  EXPECT_NE(page.find("Error resolving &quot;x.example&quot;: &lt;none&gt;"), std::string::npos);

  // The two Stop reasons must give different pages, and the '#' fragment must reach the Retry href
  // unescaped.
  const std::string crashed =
      pages::crash_page(pages::Stop::crashed, "https://m.example/a#b", "https://m.example/a#b");
  const std::string memory =
      pages::crash_page(pages::Stop::exceeded_memory, "https://m.example/", "https://m.example/");
  EXPECT_NE(crashed.find("href=\"https://m.example/a#b\""), std::string::npos);
  EXPECT_NE(crashed, memory);
  EXPECT_NE(memory.find("memory"), std::string::npos);
  EXPECT_EQ(memory.find("{{"), std::string::npos);
}

// The leading '+' turns the captureless lambda into a plain function pointer for the catalogue;
// the true flag is what the page answers with dir="rtl" below.
TEST(EnginePages, SpeakTheLanguageTheyAreGiven) {
  // A catalogue that knows one text: the rest stays English, never empty.
  const pages::PageLanguage arabic{"ar", true, +[](const char* english) -> const char* {
                                     // Every other text gets nullptr, which the page must answer
                                     // with the English text, as the h1 check shows.
                                     return std::string_view(english) == "Retry" ? "إعادة المحاولة"
                                                                                 : nullptr;
                                   }};
  const std::string page =
      pages::load_error_page("https://m.example/", "x", "https://m.example/", arabic);
  EXPECT_NE(page.find("<html lang=\"ar\" dir=\"rtl\">"), std::string::npos);
  EXPECT_NE(page.find(">إعادة المحاولة</a>"), std::string::npos);
  EXPECT_NE(page.find("<h1>The site could not be reached</h1>"), std::string::npos);
  // Without one: English, left to right.
  EXPECT_NE(pages::crash_page(pages::Stop::crashed, "https://m.example/", std::nullopt)
                .find("<html lang=\"en\" dir=\"ltr\">"),
            std::string::npos);
}

TEST(EnginePages, LinkOnlyWhereTheyAreToldAndShortenLongAddresses) {
  // A page-chosen address the backend would not link to: shown, never a link.
  const std::string script = "javascript:document.write('Session expired')";
  // Passing std::nullopt as the link target is what leaves out every href, while the apostrophes
  // are still escaped as &#39;.
  for (const std::string& page : {pages::load_error_page(script, "refused", std::nullopt),
                                  pages::crash_page(pages::Stop::crashed, script, std::nullopt)}) {
    EXPECT_EQ(page.find("href="), std::string::npos);
    EXPECT_EQ(page.find("{{"), std::string::npos);
    EXPECT_NE(page.find("javascript:document.write(&#39;Session expired&#39;)"), std::string::npos);
  }
  // The link goes where it is told, whatever the address shown.
  const std::string retry = pages::load_error_page(script, "x", "https://m.example/last");
  // The href comes from the third argument, not from the address shown in the text.
  EXPECT_NE(retry.find("href=\"https://m.example/last\""), std::string::npos);

  // Long: its start and end with an ellipsis between, never a UTF-8 sequence cut.
  const std::string long_address =
      "https://m.example/" + std::string(200, 'a') + "\u00e9\u00e9/end";
  const std::string shown = pages::shortened(long_address);
  // The three bytes of slack match the UTF-8 size of the ellipsis U+2026.
  EXPECT_LE(shown.size(), pages::k_shown_address_bytes + 3);
  EXPECT_TRUE(shown.starts_with("https://m.example/aaa"));
  EXPECT_TRUE(shown.ends_with("\u00e9/end"));
  EXPECT_NE(shown.find("\u2026"), std::string::npos);
  // Splicing 200 one-byte DEL characters and an 'é' in at every position moves the two-byte
  // characters across every offset where the shortening cuts.
  for (std::size_t cut = 0; cut < long_address.size(); ++cut) {
    const std::string text = pages::shortened(long_address.substr(0, cut) + std::string(200, 0x7f) +
                                              "\u00e9" + long_address.substr(cut));
    // Every byte after an ellipsis starts a well-formed sequence.
    const std::size_t ellipsis = text.find("\u2026");
    ASSERT_NE(ellipsis, std::string::npos);
    // Under mask 0xC0, 0x80 marks a continuation byte.
    EXPECT_NE(static_cast<unsigned char>(text[ellipsis + 3]) & 0xC0, 0x80);
    // A lead byte (0xC0 under the mask) must never end the kept head without its continuation
    // bytes.
    EXPECT_NE(static_cast<unsigned char>(text[ellipsis - 1]) & 0xC0, 0xC0);
  }
  EXPECT_EQ(pages::shortened("https://m.example/"), "https://m.example/");
}

// utf8_prefix gives the longest prefix of at most `bytes` that does not end inside a character: in
// "ab\xC3\xA9" a limit of 3 would keep the lone lead byte 0xC3, so it backs off to "ab".
TEST(Utf8Prefix, BacksOffToALeadByteWithinTheText) {
  const struct {
    std::string_view text;
    std::size_t bytes;
    std::string_view prefix;
  } cases[] = {
      {"ab\xC3\xA9", 3, "ab"},
      {"ab\xC3\xA9", 4, "ab\xC3\xA9"},
      {"\xE2\x80\xA6x", 2, ""},
      {"\x80\x80\x80", 2, ""},  // a text that starts inside a character
      {"abc", 0, ""},
      // A text that fits is whole, whatever byte follows it in memory.
      {std::string_view("ab\x80", 2), 2, "ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_prefix(c.text, c.bytes), c.prefix) << c.text;
}

// Only when the markup flag is set is the body entity-escaped; the title is never escaped.
TEST(NotificationText, PlainOneLineTitleAndShortEscapedBody) {
  const std::string ellipsis = "\u2026";
  // 100 title and 300 body characters fit whole; this longer title keeps 98 't' before the
  // ellipsis because the blank where the cut falls is dropped.
  const std::string long_title = std::string(98, 't') + " \u00e9\u00e9\u00e9";
  const std::string long_body = std::string(200000, 'b');
  // In the title "\r\n", "\n" and "\t" each become one space, and \x01, DEL and U+0085 vanish. In
  // the body "\r\n" and U+2028 become "\n", ESC vanishes and "\t" becomes a space. Each byte of
  // malformed UTF-8 becomes its own U+FFFD.
  const struct {
    std::string title;
    std::string body;
    bool markup;
    std::string shown_title;
    std::string shown_body;
  } cases[] = {
      {"Hello", "From the site", true, "Hello", "From the site"},
      // Markup reaches the service as text only where it would read it.
      {"<b>5 & 6</b>", "<a href=\"file:///etc/passwd\">x</a> <img src='y'>", true, "<b>5 & 6</b>",
       "&lt;a href=&quot;file:///etc/passwd&quot;&gt;x&lt;/a&gt; &lt;img src=&apos;y&apos;&gt;"},
      {"a", "<i>x</i> & y", false, "a", "<i>x</i> & y"},
      // Control characters go; the title keeps to one line, the body keeps its breaks.
      {"one\ntwo\r\nthree\tfour\x01\x7f\u0085|", "l1\r\nl2\nl3\u2028\x1b[31m\tx", false,
       "one two three four|", "l1\nl2\nl3\n[31m x"},
      // The marks that turn text around: "invoice_gpj.exe" read as "invoice_exe.jpg".
      {"invoice_\u202egpj.exe", "\u2066a\u2067b\u2068c\u2069\u202a\u202b\u202c\u202dd", false,
       "invoice_gpj.exe", "abcd"},
      // Malformed UTF-8 shows as the replacement character, a byte at a time.
      {"a\xff\xc3(b", "\xed\xa0\x80\xf0\x82\x82\xac", false, "a\ufffd\ufffd(b",
       "\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd"},
      // Long texts are cut on a character boundary, the cut's blanks dropped.
      {std::string(100, 't'), std::string(300, 'b'), true, std::string(100, 't'),
       std::string(300, 'b')},
      {long_title, long_body, true, std::string(98, 't') + ellipsis,
       std::string(299, 'b') + ellipsis},
      {std::string(99, 'x') + "\u00e9\u00e9", std::string(301, '<'), true,
       std::string(99, 'x') + ellipsis,
       [] {
         // The 301 '<' are cut to 299 plus the ellipsis before escaping, so the escaped body runs
         // far past 300 bytes: the limit counts the text, not its escaped form.
         std::string escaped;
         for (int i = 0; i < 299; ++i) escaped += "&lt;";
         return escaped + "\u2026";
       }()},
  };
  for (const auto& c : cases) {
    const NotificationText shown = notification_text(c.title, c.body, c.markup);
    EXPECT_EQ(shown.title, c.shown_title) << c.title;
    // Only the first 40 body bytes are printed on failure, which keeps the 200000-byte case
    // readable.
    EXPECT_EQ(shown.body, c.shown_body) << c.body.substr(0, 40);
  }
}

// Only what follows the last '/' or '\' stays. Control characters and DEL go, leading and trailing
// dots and blanks are stripped, and an empty result becomes "download".
TEST(DownloadNames, KeepOnlyAPlainName) {
  const struct {
    const char* suggested;
    const char* name;
  } cases[] = {
      {"report.pdf", "report.pdf"},
      {"../../.config/autostart/x.desktop", "x.desktop"},
      {"C:\\Users\\ada\\notes.txt", "notes.txt"},
      {"dir/", "download"},
      {".bashrc", "bashrc"},
      {"...", "download"},
      {"", "download"},
      {"a\tb\x7f"
       "c\nd.txt",
       "abcd.txt"},
      {"invoice.pdf. . ", "invoice.pdf"},
      {"  . report.pdf", "report.pdf"},
      {"Überweisung 3.pdf", "Überweisung 3.pdf"},
  };
  for (const auto& c : cases) EXPECT_EQ(download_file_name(c.suggested), c.name) << c.suggested;
}

// The number goes before the last ending, except that ".tar.gz" stays whole; "notes.tarot" is not
// taken for ".tar", a dotless name gets the number at its end, and an n of 0 changes nothing.
TEST(DownloadNames, NumberBeforeTheEnding) {
  const struct {
    const char* name;
    unsigned n;
    const char* numbered;
  } cases[] = {
      {"report.pdf", 0, "report.pdf"},
      {"report.pdf", 1, "report (1).pdf"},
      {"report.pdf", 12, "report (12).pdf"},
      {"README", 1, "README (1)"},
      {"a.b.c", 1, "a.b (1).c"},
      {"site.tar.gz", 2, "site (2).tar.gz"},
      {"x.tar", 1, "x (1).tar"},
      {"notes.tarot", 1, "notes (1).tarot"},
  };
  for (const auto& c : cases) EXPECT_EQ(numbered_file_name(c.name, c.n), c.numbered) << c.name;
}

// Under a byte limit the stem is cut and the ending and number kept: 300 'a' plus ".pdf" under 255
// keeps 251 'a' (251 + 4 = 255), and 247 once " (3)" adds 4 bytes.
TEST(DownloadNames, ShortenedToFitKeepingTheEnding) {
  const std::string a300(300, 'a');
  const std::string e300 = std::string(300, 'e') + "\xC3\xA9";  // ends in "é"
  const struct {
    std::string name;
    unsigned n;
    std::size_t max;
    std::string fitted;
  } cases[] = {
      {a300 + ".pdf", 0, 255, std::string(251, 'a') + ".pdf"},
      {a300 + ".pdf", 3, 255, std::string(247, 'a') + " (3).pdf"},
      {a300 + ".tar.gz", 0, 143, std::string(136, 'a') + ".tar.gz"},
      // A cut never splits a character: "é" is two bytes.
      {"\xC3\xA9\xC3\xA9.txt", 0, 7, "\xC3\xA9.txt"},
      {"x." + a300, 0, 255, "x." + std::string(253, 'a')},
      {e300, 1, 255, std::string(251, 'e') + " (1)"},
      {"report.pdf", 1, 255, "report (1).pdf"},
      // An ending of 32 bytes (its dot included) is kept; one byte more is no ending.
      {"x." + std::string(31, 'e'), 1, 255, "x (1)." + std::string(31, 'e')},
      {"x." + std::string(32, 'e'), 1, 255, "x." + std::string(32, 'e') + " (1)"},
  };
  // Endings over 32 bytes count as part of the stem, so "x." plus 300 'a' is cut at its end. The
  // dotless e300 gets " (1)" appended and loses the whole trailing 'é', never half of it.
  for (const auto& c : cases) {
    const std::string fitted = numbered_file_name(c.name, c.n, c.max);
    EXPECT_EQ(fitted, c.fitted) << c.name;
    EXPECT_LE(fitted.size(), c.max);
  }
}

// Each test gets a folder named after the run's random seed and the test's name, emptied before
// use and removed afterwards.
class PermissionAnswersTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        fs::temp_directory_path() /
        ("moorhaven-answers-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    file_ = folder_ / "permissions.json";
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_, file_;
};

TEST_F(PermissionAnswersTest, AreRememberedPerOriginAndKindAcrossRuns) {
  {
    // This instance ends with its block, so the checks after it see only what reached the disk.
    PermissionAnswers answers(file_);
    EXPECT_EQ(answers.find("https://m.example", "notifications"), std::nullopt);
    ASSERT_TRUE(answers.remember("https://m.example", "notifications", PermissionAnswer::allow));
    ASSERT_TRUE(answers.remember("https://m.example", "geolocation", PermissionAnswer::block));
    ASSERT_TRUE(
        answers.remember("https://other.example", "notifications", PermissionAnswer::block));
    // A later answer replaces the earlier one.
    ASSERT_TRUE(
        answers.remember("https://other.example", "notifications", PermissionAnswer::allow));
  }
  // The file must be readable and writable by its owner alone, and no permissions.json.new may be
  // left behind.
  EXPECT_EQ(fs::status(file_).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(fs::exists(folder_ / "permissions.json.new"));

  const PermissionAnswers again(file_);
  EXPECT_EQ(again.find("https://m.example", "notifications"), PermissionAnswer::allow);
  EXPECT_EQ(again.find("https://m.example", "geolocation"), PermissionAnswer::block);
  EXPECT_EQ(again.find("https://m.example:8443", "notifications"), std::nullopt);
  EXPECT_EQ(again.find("https://m.example", "camera"), std::nullopt);
  // The second origin is listed because its later allow replaced its block.
  EXPECT_EQ(again.origins("notifications", PermissionAnswer::allow),
            (std::vector<std::string>{"https://m.example", "https://other.example"}));
  EXPECT_EQ(again.origins("geolocation", PermissionAnswer::allow), std::vector<std::string>{});
}

// Both instances load one file, so each remember must keep the answers the other has stored since,
// not write back only its own.
TEST_F(PermissionAnswersTest, TwoWindowsOverOneProfileKeepEachOthersAnswers) {
  PermissionAnswers first(file_), second(file_);
  ASSERT_TRUE(first.remember("https://m.example", "camera", PermissionAnswer::allow));
  ASSERT_TRUE(second.remember("https://m.example", "microphone", PermissionAnswer::block));
  ASSERT_TRUE(first.remember("https://m.example", "geolocation", PermissionAnswer::allow));
  const PermissionAnswers again(file_);
  EXPECT_EQ(again.find("https://m.example", "camera"), PermissionAnswer::allow);
  EXPECT_EQ(again.find("https://m.example", "microphone"), PermissionAnswer::block);
  EXPECT_EQ(again.find("https://m.example", "geolocation"), PermissionAnswer::allow);
}

// Malformed JSON, a top-level array and an unknown answer value each count as no answers, and the
// next remember must leave a file that a fresh instance reads.
TEST_F(PermissionAnswersTest, UnreadableFileHoldsNoAnswersAndIsReplaced) {
  for (const char* stored :
       {"{not json", "[1, 2]", R"({"https://m.example": {"camera": "maybe"}})"}) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // constructor reads it.
    std::ofstream(file_) << stored;
    PermissionAnswers answers(file_);
    EXPECT_EQ(answers.find("https://m.example", "camera"), std::nullopt) << stored;
    ASSERT_TRUE(answers.remember("https://m.example", "camera", PermissionAnswer::allow));
    EXPECT_EQ(PermissionAnswers(file_).find("https://m.example", "camera"),
              PermissionAnswer::allow);
  }
}

// A default-constructed instance has no file: its answers live in memory only and nothing appears
// in the folder.
TEST_F(PermissionAnswersTest, PrivateProfileKeepsThemForTheRunOnly) {
  PermissionAnswers answers;
  ASSERT_TRUE(answers.remember("https://m.example", "camera", PermissionAnswer::block));
  EXPECT_EQ(answers.find("https://m.example", "camera"), PermissionAnswer::block);
  EXPECT_TRUE(fs::is_empty(folder_));
}

// forget drops every kind stored for one origin, succeeds for an origin never stored, and keeps
// the owner-only mode on the rewritten file.
TEST_F(PermissionAnswersTest, ForgettingASiteKeepsTheOtherSitesAndTheFilesMode) {
  PermissionAnswers answers(file_);
  ASSERT_TRUE(answers.remember("https://m.example", "notifications", PermissionAnswer::block));
  ASSERT_TRUE(answers.remember("https://m.example", "geolocation", PermissionAnswer::allow));
  ASSERT_TRUE(answers.remember("https://other.example", "notifications", PermissionAnswer::allow));
  using Kinds = std::map<std::string, PermissionAnswer, std::less<>>;
  EXPECT_EQ(answers.of_origin("https://m.example"),
            (Kinds{{"geolocation", PermissionAnswer::allow},
                   {"notifications", PermissionAnswer::block}}));

  ASSERT_TRUE(answers.forget("https://m.example"));
  ASSERT_TRUE(answers.forget("https://never.example"));
  for (const PermissionAnswers& seen : {answers, PermissionAnswers(file_)}) {
    EXPECT_EQ(seen.of_origin("https://m.example"), Kinds{});
    EXPECT_EQ(seen.origins("notifications", PermissionAnswer::block), std::vector<std::string>{});
    EXPECT_EQ(seen.find("https://other.example", "notifications"), PermissionAnswer::allow);
  }
  EXPECT_EQ(fs::status(file_).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// The parent folder does not exist, so the write fails and remember returns false, yet the answer
// still holds in this instance.
TEST_F(PermissionAnswersTest, FailedWriteStillHoldsForTheRun) {
  PermissionAnswers answers(folder_ / "missing" / "permissions.json");
  EXPECT_FALSE(answers.remember("https://m.example", "camera", PermissionAnswer::allow));
  EXPECT_EQ(answers.find("https://m.example", "camera"), PermissionAnswer::allow);
}

}  // namespace
}  // namespace moorhaven

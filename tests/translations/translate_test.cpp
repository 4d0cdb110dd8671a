// The client's lookup of its texts (src/gtk/translate.cpp) against catalogues made here:
// a good one is used, and whatever a missing, broken or hostile one holds shows the
// English instead, never an empty text or a crash.
#include <gtest/gtest.h>
#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "gtk/translate.hpp"

namespace moorhaven::gtk {
namespace {

namespace fs = std::filesystem;

constexpr const char* k_domain = "moorhaven-desktop";

class Translations : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = fs::temp_directory_path() / ("moorhaven-translate-" + std::to_string(getpid()));
    setenv("LANGUAGE", "", 1);
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    start_translations();
    // A language written right to left, a region, and translations a faulty
    // catalogue could hold: a placeholder too many, one this program never writes,
    // markup that is not, and an empty form.
    catalogue("ar",
              "nplurals=6; plural=(n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : "
              "n%100>=11 ? 4 : 5);",
              R"(msgid "Find in page"
msgstr "ابحث في الصفحة"

msgid "%u match"
msgid_plural "%u matches"
msgstr[0] "%u نتيجة"
msgstr[1] "نتيجة واحدة"
msgstr[2] "نتيجتان"
msgstr[3] "%u نتائج"
msgstr[4] "%u نتيجة"
msgstr[5] "%u نتيجة"

msgid "Failed: %s"
msgstr "%s %s"

msgid "%s of %s"
msgstr "%2$s / %1$s"

msgid "%s: %s"
msgstr "%n%s"

msgid "<b>%s</b> wants to show notifications"
msgstr "<b>%s يريد إظهار الإشعارات"

msgid "Site permissions for <b>%s</b>"
msgstr "أذونات <b>%s</b>"
)");
    catalogue("pt_BR", "nplurals=2; plural=(n > 1);", "msgid \"Close\"\nmsgstr \"Fechar\"\n");
    // Not a catalogue at all.
    fs::create_directories(folder_ / "de" / "LC_MESSAGES");
    std::ofstream(folder_ / "de" / "LC_MESSAGES" / (std::string(k_domain) + ".mo"))
        << "\xde\x12\x04\x95 cut short";
    bindtextdomain(k_domain, folder_.c_str());
  }
  static void TearDownTestSuite() { fs::remove_all(folder_); }

  static void catalogue(const std::string& language, const std::string& plural,
                        const std::string& entries) {
    const fs::path messages = folder_ / language / "LC_MESSAGES";
    fs::create_directories(messages);
    std::ofstream(messages / "in.po")
        << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
        << "\"Language: " << language << "\\n\"\n\"Plural-Forms: " << plural << "\\n\"\n\n"
        << entries;
    // Without --check: msgfmt would refuse what a broken catalogue holds.
    const std::string command = "msgfmt -o '" + (messages / k_domain).string() + ".mo' '" +
                                (messages / "in.po").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  static void speak(const char* language) {
    setenv("LANGUAGE", language, 1);
    // The lookup's cache is per language: a new binding makes it look again.
    bindtextdomain(k_domain, folder_.c_str());
  }

  static inline fs::path folder_;
};

TEST_F(Translations, AGoodTranslationIsUsedAndAFaultyOneShowsTheEnglish) {
  speak("ar");
  EXPECT_STREQ(tr("Find in page"), "ابحث في الصفحة");
  EXPECT_STREQ(tr("Close"), "Close");  // not in this catalogue
  // The language's plural forms, including those that leave the number out.
  EXPECT_EQ(tr_fill_n("%u match", "%u matches", 1, {"1"}), "نتيجة واحدة");
  EXPECT_EQ(tr_fill_n("%u match", "%u matches", 7, {"7"}), "7 نتائج");
  // Placeholders in another order.
  EXPECT_EQ(tr_fill("%s of %s", {"1 MB", "3 MB"}), "3 MB / 1 MB");
  // One placeholder too many, and one this program never fills: the English.
  EXPECT_EQ(tr_fill("Failed: %s", {"no space"}), "Failed: no space");
  EXPECT_EQ(tr_fill("%s: %s", {"Camera", "Allowed"}), "Camera: Allowed");
  // Markup: the value is escaped, and a translation that is not markup is not used.
  EXPECT_EQ(tr_markup("<b>%s</b> wants to show notifications", {"a<b>&"}),
            "<b>a&lt;b&gt;&amp;</b> wants to show notifications");
  EXPECT_EQ(tr_markup("Site permissions for <b>%s</b>", {"x"}), "أذونات <b>x</b>");
  const Language arabic = language();
  EXPECT_EQ(arabic.tag, "ar");
  EXPECT_TRUE(arabic.right_to_left);
}

TEST_F(Translations, AMissingOrBrokenCatalogueShowsTheEnglish) {
  for (const char* name : {"de", "fr", ""}) {
    speak(name);
    EXPECT_STREQ(tr("Find in page"), "Find in page") << name;
    EXPECT_EQ(tr_fill_n("%u more", "%u more", 3, {"3"}), "3 more") << name;
    EXPECT_EQ(tr_fill_n("%u match", "%u matches", 1, {"1"}), "1 match") << name;
    const Language english = language();
    EXPECT_EQ(english.tag, "en") << name;
    EXPECT_FALSE(english.right_to_left) << name;
  }
  speak("pt_BR");
  EXPECT_STREQ(tr("Close"), "Fechar");
  EXPECT_EQ(language().tag, "pt-BR");
}

}  // namespace
}  // namespace moorhaven::gtk

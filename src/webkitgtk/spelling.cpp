// Spelling: text fields are checked in the member's languages, as they are by default on
// Windows. WebKitGTK leaves it off until the program names the languages.
#include <algorithm>
#include <string>
#include <vector>

#include "webkitgtk/defaults.hpp"

namespace moorhaven::webkitgtk {

namespace {

// The member's languages from the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), in
// order, as "lang_COUNTRY" or "lang", without encodings or modifiers. Languages without
// an installed dictionary are skipped by the engine.
std::vector<std::string> member_languages() {
  std::vector<std::string> languages;
  for (const gchar* const* name = g_get_language_names(); *name; ++name) {
    std::string language(*name);
    language = language.substr(0, language.find_first_of(".@"));
    if (language.empty() || language == "C" || language == "POSIX") continue;
    if (std::find(languages.begin(), languages.end(), language) == languages.end())
      languages.push_back(std::move(language));
  }
  return languages;
}

}  // namespace

void enable_spelling(WebKitWebContext* context) {
  const std::vector<std::string> languages = member_languages();
  std::vector<const gchar*> list;
  for (const std::string& language : languages) list.push_back(language.c_str());
  // A locale that names no language (C, POSIX): English, the language of the
  // program's own texts.
  if (list.empty()) list.push_back("en_US");
  list.push_back(nullptr);
  webkit_web_context_set_spell_checking_languages(context, list.data());
  webkit_web_context_set_spell_checking_enabled(context, TRUE);
}

}  // namespace moorhaven::webkitgtk

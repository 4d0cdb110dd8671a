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

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(&on_load_changed), nullptr);
  enable_spelling(webkit_web_view_get_context(view));
}

}  // namespace

// Loading the dictionaries keeps the main thread busy for tens of milliseconds. Before
// the first load, that holds back the start of the page; while the new web process
// starts, it holds back the process too, which waits on the main thread to be taken
// in. Once the first page has loaded, nobody waits for it.
void enable_spelling_after_first_load(WebKitWebView* view) {
  g_signal_connect(view, "load-changed", G_CALLBACK(&on_load_changed), nullptr);
}

}  // namespace moorhaven::webkitgtk

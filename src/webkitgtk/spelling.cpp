// Spelling: text fields are checked in the member's languages, as they are by default on
// Windows. WebKitGTK leaves it off until the program names the languages.
#include <algorithm>
#include <string>
#include <vector>

#include "gtk/gobject_ptr.hpp"
#include "webkitgtk/defaults.hpp"

namespace moorhaven::webkitgtk {

using gtk::guarded;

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

void enable_once(WebKitWebView* view) {
  WebKitWebContext* context = webkit_web_view_get_context(view);
  if (!webkit_web_context_get_spell_checking_enabled(context)) enable_spelling(context);
}

// The caret is in editable text exactly when pasting is possible.
void on_editor_state_changed(WebKitEditorState* state, WebKitWebView* view) {
  if (!webkit_editor_state_is_paste_available(state)) return;
  g_signal_handlers_disconnect_by_func(
      state, reinterpret_cast<gpointer>(guarded<&on_editor_state_changed>), view);
  enable_once(view);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(guarded<&on_load_changed>),
                                       nullptr);
  enable_once(view);
}

}  // namespace

// The dictionaries take several megabytes (6.4 MB for English) and keep the main thread
// busy for tens of milliseconds while they load, so they are loaded when the member
// first edits text: a page that is only read never pays for them, and nobody waits
// for them at start-up. An engine without the editor state's change signal (before
// WebKitGTK 2.44) loads them once the first page has loaded instead.
void enable_spelling_when_editing(WebKitWebView* view) {
  // Looked up on the object: a class has its signals only once an instance exists.
  WebKitEditorState* state = webkit_web_view_get_editor_state(view);
  if (g_signal_lookup("changed", G_OBJECT_TYPE(state)) != 0) {
    g_signal_connect(state, "changed", G_CALLBACK(guarded<&on_editor_state_changed>), view);
  } else {
    g_signal_connect(view, "load-changed", G_CALLBACK(guarded<&on_load_changed>), nullptr);
  }
}

}  // namespace moorhaven::webkitgtk

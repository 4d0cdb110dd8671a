#pragma once
// The program's own texts in the member's language, from its message catalogue (GNU
// gettext, the package's name as its domain; po/ holds the translations). The English
// text is the key: where the catalogue is missing, broken or lacks a text, the English
// shows, never an empty text. Mark every text the member sees with one of these, so
// that po/update-pot.sh finds it:
//
//   tr("Find in page")
//   tr_n("%u match", "%u matches", count)            (a count: the language's plural forms)
//   tr_fill("Failed: %s", {why})                       (%s, %u or %N$s filled in order)
//   tr_markup("<b>%s</b> wants to …", {site})          (Pango markup; the values escaped)
//
// A text that is only named where it is kept, and translated where it is shown, is
// marked with N_("…").
#include <initializer_list>
#include <string>
#include <string_view>

#ifndef N_
#define N_(text) text
#endif

namespace moorhaven::gtk {

// Points the catalogue's domain at the client's own locale folder: locale/ beside the
// executable in the build tree, ../share/locale from it when installed. Before GTK
// starts.
void start_translations();

// The text in the member's language.
const char* tr(const char* english);
// The form for `count` in the member's language (`singular` and `plural` are English's).
const char* tr_n(const char* singular, const char* plural, unsigned long count);

// The translated text with its placeholders (%s, %u, %d, or %N$s to reorder them) filled
// with `values`. A translation whose placeholders are not the English's is not used.
std::string tr_fill(const char* english, std::initializer_list<std::string_view> values);
std::string tr_fill_n(const char* singular, const char* plural, unsigned long count,
                      std::initializer_list<std::string_view> values);
// The same for Pango markup: the values are escaped, and a translation that is not
// well-formed markup is not used.
std::string tr_markup(const char* english, std::initializer_list<std::string_view> values);

// The language of the catalogue in use, as an HTML language tag ("de", "pt-BR"), and
// whether it is written right to left: English, left to right, without a catalogue.
struct Language {
  std::string tag;
  bool right_to_left = false;
};
Language language();

}  // namespace moorhaven::gtk

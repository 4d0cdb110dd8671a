/*
 * Looks up the program's texts in its gettext catalogue and fills their placeholders with values.
 * start_translations binds the text domain to a locale folder beside the executable before any
 * lookup. The filling functions use a translation only when its %s, %u and %d placeholders match
 * the English's, and otherwise fill the English, so a broken catalogue cannot ask for a value that
 * was not given. tr_markup also escapes each value and requires the filled translation to parse as
 * Pango markup. language reads the catalogue header for the tag and its writing direction.
 */
#include "gtk/translate.hpp"

#include <glib.h>
#include <libintl.h>
#include <pango/pango.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "gtk/gobject_ptr.hpp"

namespace moorhaven::gtk {

namespace {

constexpr const char* k_domain = MOORHAVEN_TEXT_DOMAIN;

// The arguments a text's placeholders use, counted from 1, or nothing when it holds a
// directive this program never writes (a broken catalogue's %n, say).
std::optional<std::set<std::size_t>> placeholders(std::string_view text) {
  std::set<std::size_t> used;
  std::size_t next = 1;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '%') continue;
    // "%%" is a literal percent sign and uses no argument.
    if (++at < text.size() && text[at] == '%') continue;
    std::size_t position = 0;
    const std::size_t digits = at;
    while (at < text.size() && g_ascii_isdigit(text[at]) && position < 100)
      position = position * 10 + static_cast<std::size_t>(text[at++] - '0');
    if (at > digits) {
      // Digits must be an N$ position from 1: "%2$s" gives 2, while "%2s" or "%0$s" is refused.
      if (at >= text.size() || text[at] != '$' || position == 0) return std::nullopt;
      ++at;
    } else {
      // Unnumbered placeholders take 1, 2 and so on in order, so "%s of %s" uses {1, 2}.
      position = next++;
    }
    // Only s, u and d count as conversions; a lone % at the end is refused too.
    if (at >= text.size() || (text[at] != 's' && text[at] != 'u' && text[at] != 'd'))
      return std::nullopt;
    used.insert(position);
  }
  return used;
}

// Writes `text` with each placeholder replaced by its value, in order or by its N$.
std::string fill(std::string_view text, const std::vector<std::string_view>& values) {
  std::string out;
  out.reserve(text.size() + 64);
  std::size_t next = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // A '%' that ends the text is copied as it stands.
    if (text[at] != '%' || at + 1 == text.size()) {
      out += text[at];
      continue;
    }
    if (text[++at] == '%') {
      out += '%';
      continue;
    }
    std::size_t index = next++;
    if (g_ascii_isdigit(text[at])) {
      index = 0;
      while (at < text.size() && g_ascii_isdigit(text[at]) && index < 100)
        index = index * 10 + static_cast<std::size_t>(text[at++] - '0');
      // "%1$s" gives index 0; the loop's ++at then steps past the conversion letter, as it does
      // for an unnumbered placeholder.
      --index;
      ++at;  // past the '$' to the conversion
    }
    // A placeholder with no value given adds nothing to the output.
    if (index < values.size()) out += values[index];
  }
  return out;
}

// The translation when its placeholders are the English's (or, for a plural form, some
// of them: a language may write "one" for 1), else nothing.
std::optional<std::string_view> checked(const char* english, const char* translated,
                                        bool some_will_do) {
  const auto wanted = placeholders(english);
  const auto found = placeholders(translated);
  if (!wanted || !found) return std::nullopt;
  // A plural form may use a subset: English {1} and a form "one file" with {} fits, where the
  // exact check would refuse it.
  const bool fits =
      some_will_do ? std::includes(wanted->begin(), wanted->end(), found->begin(), found->end())
                   : *found == *wanted;
  if (!fits) return std::nullopt;
  return translated;
}

std::string escaped(std::string_view text) {
  GCharPtr out(g_markup_escape_text(text.data(), static_cast<gssize>(text.size())));
  return out.get();
}

bool well_formed(const std::string& markup) {
  GError* error = nullptr;
  const bool ok = pango_parse_markup(markup.c_str(), -1, 0, nullptr, nullptr, nullptr, &error);
  if (error) g_error_free(error);
  return ok;
}

}  // namespace

void start_translations() {
  std::error_code error;
  const std::filesystem::path client = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    // The first of the two folders beside the executable that exists is bound; if neither does, or
    // the link cannot be read, gettext keeps its default folder.
    for (const char* relative : {MOORHAVEN_LOCALE_BUILT, MOORHAVEN_LOCALE_INSTALLED}) {
      const std::filesystem::path folder = client.parent_path() / relative;
      if (std::filesystem::is_directory(folder, error)) {
        bindtextdomain(k_domain, folder.c_str());
        break;
      }
    }
  }
  // GTK takes UTF-8 whatever the locale's own character set.
  bind_textdomain_codeset(k_domain, "UTF-8");
}

const char* tr(const char* english) {
  const char* text = dgettext(k_domain, english);
  // An empty translation counts as none.
  return text && *text ? text : english;
}

const char* tr_n(const char* singular, const char* plural, unsigned long count) {
  const char* text = dngettext(k_domain, singular, plural, count);
  return text && *text ? text : count == 1 ? singular : plural;
}

std::string tr_fill(const char* english, std::initializer_list<std::string_view> values) {
  return fill(checked(english, tr(english), false).value_or(english), values);
}

std::string tr_fill_n(const char* singular, const char* plural, unsigned long count,
                      std::initializer_list<std::string_view> values) {
  const char* english = count == 1 ? singular : plural;
  // The plural English is the one checked against; the fallback still picks singular or plural by
  // count.
  return fill(checked(plural, tr_n(singular, plural, count), true).value_or(english), values);
}

std::string tr_markup(const char* english, std::initializer_list<std::string_view> values) {
  std::vector<std::string> safe;
  // Values are escaped before filling, so no value can add markup; the views below point into
  // these strings.
  for (std::string_view value : values) safe.push_back(escaped(value));
  const std::vector<std::string_view> escaped_values(safe.begin(), safe.end());
  if (const auto translated = checked(english, tr(english), false)) {
    std::string text = fill(*translated, escaped_values);
    // A translation whose markup Pango cannot parse falls back to the English, which is used
    // unchecked.
    if (well_formed(text)) return text;
  }
  return fill(english, escaped_values);
}

Language language() {
  // The catalogue's header (its empty text) names its language.
  const std::string_view header = dgettext(k_domain, "");
  constexpr std::string_view key = "Language: ";
  std::size_t at = header.find(key);
  // "Language: " counts only at the start of a line; otherwise the answer is English, left to
  // right.
  if (at == header.npos || (at > 0 && header[at - 1] != '\n')) return {"en", false};
  at += key.size();
  // The tag ends at a codeset, modifier or line end, and underscores become hyphens: "sr_RS@latin"
  // gives "sr-RS".
  std::string tag(header.substr(at, header.find_first_of(".@\n", at) - at));
  std::replace(tag.begin(), tag.end(), '_', '-');
  if (tag.empty()) return {"en", false};
  const std::string primary = tag.substr(0, tag.find('-'));
  // The primary subtag alone decides direction, so "fa-IR" is right to left.
  static const std::set<std::string, std::less<>> right_to_left{"ar", "ckb", "dv", "fa", "he",
                                                                "ps", "sd",  "ug", "ur", "yi"};
  return {tag, right_to_left.contains(primary)};
}

}  // namespace moorhaven::gtk

#include "context/content_table.hpp"

#include <utility>

#include "context/stored_content.hpp"
#include "core/ascii.hpp"

namespace moorhaven {

// Generated from the content directory by the build.
std::span<const ContentFile> builtin_content_files();

namespace {

bool is_separator(char c) {
  return c == '/' || c == '\\';
}

// Index of the first separator at or after `from`, or the end of the text.
std::size_t component_end(std::string_view text, std::size_t from, bool verbatim) {
  while (from < text.size() && !(verbatim ? text[from] == '\\' : is_separator(text[from]))) ++from;
  return from;
}

enum class PrefixKind { none, disk, verbatim, other };

struct Prefix {
  PrefixKind kind = PrefixKind::none;
  std::size_t length = 0;
};

// Windows path prefixes: "C:", "\\server\share", "\\.\device" and the verbatim forms
// "\\?\name", "\\?\C:", "\\?\UNC\server\share". Only the verbatim forms insist on
// backslashes, since Windows takes "\\?\" literally.
Prefix parse_prefix(std::string_view p) {
  if (p.size() >= 2 && is_separator(p[0]) && is_separator(p[1])) {
    if (p.starts_with("\\\\?\\")) {
      std::size_t start = 4;
      if (p.substr(start).starts_with("UNC\\")) {
        std::size_t server_end = component_end(p, start + 4, true);
        std::size_t share_end =
            server_end < p.size() ? component_end(p, server_end + 1, true) : server_end;
        return {PrefixKind::verbatim, share_end};
      }
      if (p.size() >= start + 2 && is_ascii_alpha(p[start]) && p[start + 1] == ':' &&
          (p.size() == start + 2 || p[start + 2] == '\\')) {
        return {PrefixKind::verbatim, start + 2};
      }
      return {PrefixKind::verbatim, component_end(p, start, true)};
    }
    if (p.size() >= 4 && p[2] == '.' && is_separator(p[3])) {
      return {PrefixKind::other, component_end(p, 4, false)};
    }
    std::size_t server_end = component_end(p, 2, false);
    if (server_end == 2 || server_end == p.size()) return {};
    std::size_t share_end = component_end(p, server_end + 1, false);
    if (share_end == server_end + 1) return {};
    return {PrefixKind::other, share_end};
  }
  if (p.size() >= 2 && is_ascii_alpha(p[0]) && p[1] == ':') return {PrefixKind::disk, 2};
  return {};
}

}  // namespace

std::string content_key(std::string_view path) {
  const Prefix prefix = parse_prefix(path);
  const bool verbatim = prefix.kind == PrefixKind::verbatim;
  std::size_t pos = prefix.length;
  const bool physical_root =
      pos < path.size() && (verbatim ? path[pos] == '\\' : is_separator(path[pos]));
  if (physical_root) ++pos;
  // A path without a root is taken from the root, as a request path is; a bare drive
  // ("C:x") stays relative to its drive.
  const bool rooted = physical_root || prefix.kind != PrefixKind::disk;

  std::string key(path.substr(0, prefix.length));
  if (rooted) key += '/';
  bool first = true;
  while (pos <= path.size()) {
    std::size_t end = component_end(path, pos, verbatim);
    std::string_view part = path.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty()) continue;
    const bool leading = std::exchange(first, false);
    if (part == ".") {
      // "." only survives where nothing can be skipped past it: at the start of a
      // path relative to its drive, and anywhere in a verbatim path.
      if (verbatim || (leading && !rooted)) key += "./";
    } else if (part == "..") {
      key += "../";
    } else {
      key += part;
      key += '/';
    }
  }
  if (key != "/" && key.ends_with('/')) key.pop_back();
  return key;
}

ContentTable::ContentTable(std::span<const ContentFile> files) {
  for (const ContentFile& file : files)
    entries_.insert_or_assign(content_key(file.path), file.stored);
}

std::optional<std::string_view> ContentTable::stored(std::string_view key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> ContentTable::get(std::string_view key) const {
  auto bytes = stored(key);
  if (!bytes) return std::nullopt;
  return decode_stored_content(*bytes);
}

std::vector<std::string> ContentTable::keys() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& [key, stored] : entries_) out.push_back(key);
  return out;
}

ContentTable builtin_content_table() {
  return ContentTable(builtin_content_files());
}

}  // namespace moorhaven

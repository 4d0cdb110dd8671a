#include "opener/paths.hpp"

#include "core/ascii.hpp"

namespace moorhaven::opener {

namespace {

bool is_separator(char c, PathStyle style) {
  return c == '/' || (style == PathStyle::windows && c == '\\');
}

// The length of the root ("/", "C:\", "\\server\") at the start of `path`, or 0 when
// the path does not start at one; `root` receives it in generic form.
std::size_t absolute_root(std::string_view path, PathStyle style, std::string& root) {
  if (style == PathStyle::posix) {
    if (path.empty() || path[0] != '/') return 0;
    root = "/";
    return 1;
  }
  if (path.size() >= 3 && is_ascii_alpha(path[0]) && path[1] == ':' &&
      is_separator(path[2], style)) {
    root = std::string(path.substr(0, 2)) + "/";
    return 3;
  }
  // A share: two separators, a server name, a separator.
  if (path.size() >= 4 && is_separator(path[0], style) && is_separator(path[1], style) &&
      !is_separator(path[2], style)) {
    std::size_t end = 2;
    while (end < path.size() && !is_separator(path[end], style)) ++end;
    if (end == path.size()) return 0;
    root = "//" + std::string(path.substr(2, end - 2)) + "/";
    return end + 1;
  }
  return 0;
}

}  // namespace

std::string AbsolutePath::generic() const {
  std::string text = root;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += '/';
    text += parts[i];
  }
  if (folder && !parts.empty()) text += '/';
  return text;
}

AbsolutePath AbsolutePath::parent() const {
  AbsolutePath holder{.root = root, .parts = parts, .folder = false};
  // "/a/b/" names the folder b as its own item, so b is what holds it.
  if (!folder && !holder.parts.empty()) holder.parts.pop_back();
  return holder;
}

std::optional<AbsolutePath> parse_absolute_path(std::string_view path, PathStyle style) {
  AbsolutePath parsed;
  std::size_t at = absolute_root(path, style, parsed.root);
  if (at == 0) return std::nullopt;
  while (at < path.size()) {
    std::size_t end = at;
    while (end < path.size() && !is_separator(path[end], style)) ++end;
    const std::string_view part = path.substr(at, end - at);
    parsed.folder = end < path.size() || part == "." || part == "..";
    if (part == "..") {
      if (!parsed.parts.empty()) parsed.parts.pop_back();  // at the root, ".." stays there
    } else if (!part.empty() && part != ".") {
      parsed.parts.emplace_back(part);
    }
    at = end + 1;
  }
  return parsed;
}

}  // namespace moorhaven::opener

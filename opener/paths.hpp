#pragma once
// Absolute file paths as the opener reads them from a page: by text alone, never by
// asking the file system, in the rules of the system the program runs on.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace moorhaven::opener {

enum class PathStyle {
  posix,    // "/" alone is the root and the separator
  windows,  // "C:\" or "\\server\" starts an absolute path; '\' and '/' both separate
};

// The style of the system this build runs on.
extern const PathStyle k_native_path_style;

struct AbsolutePath {
  std::string root;                // generic: "/", "C:/", "//server/"
  std::vector<std::string> parts;  // no empty, "." or ".." part
  bool folder = false;             // written with a trailing separator, "." or ".."

  // Generic form: the root, then the parts joined by '/' (and a '/' after a folder).
  std::string generic() const;
  // What holds the item; the root holds itself.
  AbsolutePath parent() const;
};

// The path with its "." and ".." parts resolved; nothing when it is not absolute in
// `style`.
std::optional<AbsolutePath> parse_absolute_path(std::string_view path, PathStyle style);

}  // namespace moorhaven::opener

#pragma once
// The web content built into the executable: every file of the content directory,
// stored as the build left it (Brotli where the build has a Brotli library), looked
// up by its content key and decoded in full on every lookup.
#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace moorhaven {

// The lookup form of a path: Windows-style components ("/" and "\" both separate,
// repeated separators collapse, a drive or UNC prefix is kept as written) joined with
// "/", always rooted, without a trailing "/" except for the root itself.
// "index.html" -> "/index.html", "a\b.js" -> "/a/b.js", "../a" -> "/../a".
std::string content_key(std::string_view path);

// One file of the content directory as the build embedded it.
struct ContentFile {
  std::string_view path;    // relative to the content directory
  std::string_view stored;  // static bytes, as the build stored them
};

class ContentTable {
 public:
  ContentTable() = default;
  // Keys every file by content_key(path). `stored` must outlive the table (the
  // built-in table points at the executable's own data).
  explicit ContentTable(std::span<const ContentFile> files);

  // Decoded bytes of a key, or nothing when the key is absent or its stream does not
  // decode.
  std::optional<std::string> get(std::string_view key) const;
  // The bytes as stored, undecoded.
  std::optional<std::string_view> stored(std::string_view key) const;
  std::vector<std::string> keys() const;
  std::size_t size() const { return entries_.size(); }

 private:
  std::map<std::string, std::string_view, std::less<>> entries_;
};

// The table generated from the content directory when the program was built.
ContentTable builtin_content_table();

}  // namespace moorhaven

#pragma once
// Placeholder contract; the content room replaces this file with the real table.
#include <optional>
#include <string>
#include <string_view>

namespace moorhaven {
class ContentTable {
 public:
  // Decompressed bytes of a key, or nothing when absent (or undecodable).
  std::optional<std::string> get(std::string_view key) const;
};
ContentTable builtin_content_table();
}  // namespace moorhaven

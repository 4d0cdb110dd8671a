#pragma once
// The member's answers to a page's permission requests, remembered per origin and kind
// of request for the profile's lifetime, so that a member is asked once.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace moorhaven {

enum class PermissionAnswer { allow, block };

class PermissionAnswers {
 public:
  // The answers kept in `file`, which is written on every new answer. Without a file
  // (a private profile) they last as long as the object. A missing file holds no
  // answers; so does one that cannot be read, and the next answer replaces it.
  explicit PermissionAnswers(std::optional<std::filesystem::path> file = std::nullopt);

  std::optional<PermissionAnswer> find(std::string_view origin, std::string_view kind) const;
  // Remembers an answer and writes the file (with the answers others wrote to it since), readable
  // by its owner only. The answer holds for this run even when writing fails.
  Result<void> remember(const std::string& origin, const std::string& kind,
                        PermissionAnswer answer);
  // The origins that gave `answer` to requests of `kind`.
  std::vector<std::string> origins(std::string_view kind, PermissionAnswer answer) const;
  // What is remembered for `origin`, by kind.
  std::map<std::string, PermissionAnswer, std::less<>> of_origin(std::string_view origin) const;
  // Forgets every answer of `origin` (its next requests are asked again) and writes the
  // file; the other origins' answers stay. Forgotten for this run even when writing fails.
  Result<void> forget(std::string_view origin);

 private:
  // Adds the file's answers to ours; the file's win.
  void read();
  Result<void> save() const;

  std::optional<std::filesystem::path> file_;
  // origin -> kind -> answer
  std::map<std::string, std::map<std::string, PermissionAnswer, std::less<>>, std::less<>> answers_;
};

}  // namespace moorhaven

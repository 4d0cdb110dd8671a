/*
 * Keeps the member's allow or block answers in a map of origin to kind to answer, mirrored to an
 * optional JSON file. The constructor reads the file once. remember and forget read it again
 * first, so answers other windows wrote since are merged in, then change the map and save it
 * whole. find, origins and of_origin only look at the map and never touch the file. Saving writes
 * a temporary file, made owner-only, and renames it over the real one.
 */
#include "webview/permission_answers.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

namespace moorhaven {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The enum has two values, so every answer that is not allow is written as "block".
const char* text_of(PermissionAnswer answer) {
  return answer == PermissionAnswer::allow ? "allow" : "block";
}

}  // namespace

PermissionAnswers::PermissionAnswers(std::optional<fs::path> file) : file_(std::move(file)) {
  read();
}

void PermissionAnswers::read() {
  if (!file_) return;
  std::ifstream in(*file_, std::ios::binary);
  if (!in) return;
  // With exceptions off, a malformed file parses to a discarded value that is not an object, so
  // nothing is added.
  const json stored = json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (!stored.is_object()) return;
  for (const auto& [origin, kinds] : stored.items()) {
    if (!kinds.is_object()) continue;
    for (const auto& [kind, answer] : kinds.items()) {
      // Any other value, a non-string included, is skipped. A match overwrites the answer held in
      // memory for that origin and kind, while entries found only in memory stay.
      if (answer == "allow") answers_[origin][kind] = PermissionAnswer::allow;
      if (answer == "block") answers_[origin][kind] = PermissionAnswer::block;
    }
  }
}

std::optional<PermissionAnswer> PermissionAnswers::find(std::string_view origin,
                                                        std::string_view kind) const {
  const auto kinds = answers_.find(origin);
  if (kinds == answers_.end()) return std::nullopt;
  const auto answer = kinds->second.find(kind);
  if (answer == kinds->second.end()) return std::nullopt;
  return answer->second;
}

Result<void> PermissionAnswers::remember(const std::string& origin, const std::string& kind,
                                         PermissionAnswer answer) {
  // Every window over the profile keeps answers of its own: take in what the others
  // wrote since, or this write would drop it.
  read();
  // Set after the read, so this answer beats whatever the file held for the same origin and kind.
  answers_[origin][kind] = answer;
  return save();
}

std::vector<std::string> PermissionAnswers::origins(std::string_view kind,
                                                    PermissionAnswer answer) const {
  // The map is ordered, so the origins come out sorted.
  std::vector<std::string> found;
  for (const auto& [origin, kinds] : answers_) {
    const auto given = kinds.find(kind);
    if (given != kinds.end() && given->second == answer) found.push_back(origin);
  }
  return found;
}

std::map<std::string, PermissionAnswer, std::less<>> PermissionAnswers::of_origin(
    std::string_view origin) const {
  const auto kinds = answers_.find(origin);
  if (kinds == answers_.end()) return {};
  return kinds->second;
}

Result<void> PermissionAnswers::forget(std::string_view origin) {
  // Read before erasing, so an answer another window saved for this origin is erased too, not
  // brought back.
  read();
  const auto kinds = answers_.find(origin);
  // Nothing remembered for the origin: nothing is written and the call succeeds.
  if (kinds == answers_.end()) return {};
  answers_.erase(kinds);
  return save();
}

Result<void> PermissionAnswers::save() const {
  if (!file_) return {};
  json stored = json::object();
  for (const auto& [origin, kinds] : answers_) {
    for (const auto& [kind, answer] : kinds) stored[origin][kind] = text_of(answer);
  }
  // Written beside the file and renamed over it, so a crash never leaves half a file;
  // the copy is made private before a byte of it is written.
  fs::path temporary = *file_;
  temporary += ".new";
  std::error_code error;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return fail("cannot write " + temporary.string());
    // The permissions are set while the file is still empty.
    fs::permissions(temporary, fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace, error);
    if (error) return fail(error.message());
    out << stored.dump(2) << '\n';
    out.close();
    // close flushes the buffered text, so a failed write only shows in the stream's state after
    // it.
    if (!out) return fail("cannot write " + temporary.string());
  }
  // The rename replaces the existing file.
  fs::rename(temporary, *file_, error);
  if (error) return fail(error.message());
  return {};
}

}  // namespace moorhaven

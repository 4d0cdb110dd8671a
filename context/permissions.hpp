#pragma once
// What page scripts may call. Every command call passes the gate before the bridge looks
// the command up. The program's own tables are empty, so the gate refuses every
// extension command; the machinery stays real so that a grant, if ever added, is judged
// by the same rules.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "url/url.hpp"
#include "url/url_pattern.hpp"

namespace moorhaven {

// Where a call comes from, as the bridge classified it: one of the program's own local
// origins, or anything else together with the calling page's address (absent when the
// engine reported none that parses).
struct LocalCaller {};
struct RemoteCaller {
  std::optional<url::Url> address;
};
using CallerOrigin = std::variant<LocalCaller, RemoteCaller>;

// A grant's origin rule: local pages only, or remote pages whose address matches.
struct LocalRule {};
struct RemoteRule {
  url::UrlPattern pattern;
};
using OriginRule = std::variant<LocalRule, RemoteRule>;

struct CommandGrant {
  OriginRule origin;
  std::vector<std::string> windows;   // label globs
  std::vector<std::string> webviews;  // label globs
  std::optional<std::string> scope;   // id in PermissionTables::command_scopes
};

// Allow and deny lists of a scope, each entry a JSON text.
struct ScopeLists {
  std::vector<std::string> allow;
  std::vector<std::string> deny;
};

struct PermissionTables {
  // Keyed by full command name: "plugin:" extension "|" command, or an application command.
  std::map<std::string, std::vector<CommandGrant>, std::less<>> allowed;
  std::map<std::string, std::vector<CommandGrant>, std::less<>> denied;
  std::map<std::string, ScopeLists, std::less<>> command_scopes;  // by scope id
  std::map<std::string, ScopeLists, std::less<>> global_scopes;   // by extension name
  bool application_commands_checked = false;
};

// What an allowed call carries to its command: the grants that admitted it, the command
// scopes they name (in grant order) and the extension's global scope.
struct Permit {
  std::vector<CommandGrant> grants;
  std::vector<ScopeLists> command_scopes;
  std::optional<ScopeLists> global_scope;
};

// Case-sensitive glob over the whole text: "*" any run, "?" one character, "[abc]",
// "[a-z]" and "[!abc]" one character of (or not of) a set. A malformed set ("[" without
// "]") matches a literal "[".
bool glob_matches(std::string_view pattern, std::string_view text);

bool origin_rule_matches(const OriginRule& rule, const CallerOrigin& caller);

class PermissionGate {
 public:
  explicit PermissionGate(PermissionTables tables) : tables_(std::move(tables)) {}

  // The permit for one call, or nothing when the call is refused.
  std::optional<Permit> check(std::string_view command, std::string_view window_label,
                              std::string_view webview_label, const CallerOrigin& caller) const;

 private:
  mutable std::mutex mutex_;  // held only for the look-ups of one call
  PermissionTables tables_;
};

// The reply text of a refused call.
std::string refusal_message(std::string_view command);

}  // namespace moorhaven

/*
 * Decides whether a page's command call may run. PermissionGate::check reads the deny table, then
 * the allow table, keeping grants whose origin rule admits the caller and whose window or webview
 * label globs match, and gathers the scopes they name. glob_matches, with match_set for bracket
 * sets, does the label matching, and refusal_message builds the reply text when check gives
 * nothing.
 */
#include "context/permissions.hpp"

#include <algorithm>

namespace moorhaven {

namespace {

constexpr std::string_view k_plugin_prefix = "plugin:";

// Matches one "[...]" set at the start of `pattern` against `c`. Returns the length of
// the set text, or 0 when the set is not closed (then "[" is an ordinary character).
std::size_t match_set(std::string_view pattern, char c, bool& matched) {
  std::size_t i = 1;
  bool negated = false;
  if (i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^')) {
    negated = true;
    ++i;
  }
  bool found = false;
  bool first = true;
  // The first member is read even when it is "]", so "[]a]" is a set of "]" and "a"; any later "]"
  // closes the set.
  while (i < pattern.size() && (first || pattern[i] != ']')) {
    first = false;
    char low = pattern[i];
    char high = low;
    if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
      high = pattern[i + 2];
      i += 3;
    } else {
      ++i;
    }
    if (low <= c && c <= high) found = true;
  }
  if (i >= pattern.size()) return 0;
  matched = found != negated;
  // The count includes the closing "]". For "[a-c]x" against 'b': the range a to c is read, i
  // stops at 4 on "]", matched is true and 5 is returned.
  return i + 1;
}

bool any_glob_matches(const std::vector<std::string>& patterns, std::string_view label) {
  return std::ranges::any_of(
      patterns, [&](const std::string& pattern) { return glob_matches(pattern, label); });
}

}  // namespace

// Iterative matcher with one backtrack point for the last "*": linear in practice and
// never recursive, so a hostile pattern cannot exhaust the stack.
bool glob_matches(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0;
  std::size_t star_p = std::string_view::npos, star_t = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star_p = p++;
      star_t = t;
      continue;
    }
    if (p < pattern.size()) {
      bool matched = false;
      std::size_t advance = 1;
      if (pattern[p] == '?') {
        matched = true;
      } else if (pattern[p] == '[') {
        advance = match_set(pattern.substr(p), text[t], matched);
        if (advance == 0) {
          advance = 1;
          matched = text[t] == '[';
        }
      } else {
        matched = pattern[p] == text[t];
      }
      if (matched) {
        p += advance;
        ++t;
        continue;
      }
    }
    // Reached on a mismatch, or when the pattern is used up while text remains: the last "*"
    // swallows one more character and matching resumes just after it. For "a*b" against "axb", "b"
    // fails at "x", the star takes "x", then "b" matches the final character.
    if (star_p == std::string_view::npos) return false;
    p = star_p + 1;
    t = ++star_t;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool origin_rule_matches(const OriginRule& rule, const CallerOrigin& caller) {
  if (std::holds_alternative<LocalRule>(rule)) return std::holds_alternative<LocalCaller>(caller);
  const auto* remote = std::get_if<RemoteCaller>(&caller);
  return remote && remote->address && std::get<RemoteRule>(rule).pattern.matches(*remote->address);
}

std::optional<Permit> PermissionGate::check(std::string_view command, std::string_view window_label,
                                            std::string_view webview_label,
                                            const CallerOrigin& caller) const {
  const bool application_command = !command.starts_with(k_plugin_prefix);
  std::lock_guard lock(mutex_);
  // With application command checking off, a local caller's application command gets an empty
  // permit before the deny table is read.
  if (application_command && std::holds_alternative<LocalCaller>(caller) &&
      !tables_.application_commands_checked) {
    return Permit{};
  }

  // Denials win: any deny grant whose origin matches refuses the call, and labels are not
  // consulted here.
  if (auto denied = tables_.denied.find(command); denied != tables_.denied.end()) {
    for (const CommandGrant& grant : denied->second) {
      if (origin_rule_matches(grant.origin, caller)) return std::nullopt;
    }
  }

  auto allowed = tables_.allowed.find(command);
  if (allowed == tables_.allowed.end()) return std::nullopt;
  Permit permit;
  for (const CommandGrant& grant : allowed->second) {
    if (!origin_rule_matches(grant.origin, caller)) continue;
    // A grant applies when either its webview globs or its window globs match; with both lists
    // empty it never applies.
    if (!any_glob_matches(grant.webviews, webview_label) &&
        !any_glob_matches(grant.windows, window_label)) {
      continue;
    }
    permit.grants.push_back(grant);
    if (grant.scope) {
      if (auto scope = tables_.command_scopes.find(*grant.scope);
          scope != tables_.command_scopes.end()) {
        permit.command_scopes.push_back(scope->second);
      }
    }
  }
  if (permit.grants.empty()) return std::nullopt;

  if (!application_command) {
    std::string_view rest = command.substr(k_plugin_prefix.size());
    // For "plugin:notes|save" the extension is "notes"; with no "|", find gives npos and the whole
    // rest is the extension.
    std::string_view extension = rest.substr(0, rest.find('|'));
    if (auto global = tables_.global_scopes.find(extension);
        global != tables_.global_scopes.end()) {
      permit.global_scope = global->second;
    }
  }
  return permit;
}

std::string refusal_message(std::string_view command) {
  std::string message = "Command ";
  message += command;
  message += " not allowed by ACL";
  return message;
}

}  // namespace moorhaven

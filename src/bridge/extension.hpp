#pragma once
// What an extension gives the bridge: a name, a page script and named commands. A
// command sees only its decoded arguments and answers through its Invocation, once.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "context/permissions.hpp"
#include "core/result.hpp"
#include "core/scheme_exchange.hpp"

namespace moorhaven {

// Raw bytes, as a page sends an ArrayBuffer or typed array over the custom scheme.
struct Bytes {
  std::string data;
  bool operator==(const Bytes&) const = default;
};

using CommandBody = std::variant<nlohmann::json, Bytes>;

// A command's answer. The JSON forms always hold valid JSON text: they are only made
// from JSON values, so a reply can be written into a page script without escaping.
class CommandReply {
 public:
  enum class Kind { json, bytes, failure };

  static CommandReply success(const nlohmann::json& value);
  static CommandReply bytes(std::string data);
  static CommandReply failure(const nlohmann::json& value);

  Kind kind() const { return kind_; }
  // JSON text for `json` and `failure`, the bytes for `bytes`.
  const std::string& data() const { return data_; }

 private:
  CommandReply(Kind kind, std::string data) : kind_(kind), data_(std::move(data)) {}
  Kind kind_;
  std::string data_;
};

// Called exactly once per call that is not dropped, from any thread.
using ReplyFunction = std::function<void(CommandReply)>;

// JSON text as pages receive it; invalid UTF-8 in strings becomes U+FFFD instead of
// failing the reply.
std::string to_json_text(const nlohmann::json& value);

// One call of one command. Move-only; the first reply wins, and an invocation that is
// dropped without a reply (a command that forgot, or threw) still settles the page's
// promise with an error.
class Invocation {
 public:
  Invocation(std::string command, CommandBody body, Headers headers, Permit permit,
             ReplyFunction reply);
  Invocation(Invocation&& other) noexcept;
  Invocation& operator=(Invocation&&) = delete;
  Invocation(const Invocation&) = delete;
  Invocation& operator=(const Invocation&) = delete;
  ~Invocation();

  std::string_view command() const { return command_; }
  const CommandBody& body() const { return body_; }
  const Headers& headers() const { return headers_; }
  // Case-insensitive header look-up.
  std::optional<std::string_view> header(std::string_view name) const;
  const Permit& permit() const { return permit_; }
  // The web view whose page made the call (empty in tests that call a command directly).
  const std::weak_ptr<WebView>& caller() const { return caller_; }
  void set_caller(std::weak_ptr<WebView> view) { caller_ = std::move(view); }

  // A required argument: present in the body object and of type T.
  template <class T>
  Result<T> arg(std::string_view key) const;
  // An optional argument: absent or null gives nothing; otherwise it must be of type T.
  template <class T>
  Result<std::optional<T>> optional_arg(std::string_view key) const;

  void resolve(const nlohmann::json& value) { send(CommandReply::success(value)); }
  void resolve_bytes(std::string data) { send(CommandReply::bytes(std::move(data))); }
  void reject(const nlohmann::json& value) { send(CommandReply::failure(value)); }
  void reject(const Error& error) { reject(nlohmann::json(error.message)); }

 private:
  void send(CommandReply reply);
  // The body member for `key`, or the error that reading it should answer.
  Result<const nlohmann::json*> member(std::string_view key, bool required) const;
  Error invalid_args(std::string_view key, std::string_view detail) const;

  std::string command_;
  CommandBody body_;
  Headers headers_;
  Permit permit_;
  std::weak_ptr<WebView> caller_;
  ReplyFunction reply_;  // empty once used or moved from
};

using Command = std::function<void(Invocation)>;

struct Extension {
  std::string name;
  std::string init_script;  // the page script, unwrapped
  std::map<std::string, Command, std::less<>> commands;
};

template <class T>
Result<T> Invocation::arg(std::string_view key) const {
  auto value = member(key, true);
  if (!value) return std::unexpected(value.error());
  try {
    return (*value)->template get<T>();
  } catch (const nlohmann::json::exception& e) {
    return std::unexpected(invalid_args(key, e.what()));
  }
}

template <class T>
Result<std::optional<T>> Invocation::optional_arg(std::string_view key) const {
  auto value = member(key, false);
  if (!value) return std::unexpected(value.error());
  if (*value == nullptr || (*value)->is_null()) return std::optional<T>{};
  try {
    return std::optional<T>((*value)->template get<T>());
  } catch (const nlohmann::json::exception& e) {
    return std::unexpected(invalid_args(key, e.what()));
  }
}

}  // namespace moorhaven

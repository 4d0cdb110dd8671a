/*
 * Builds command replies and runs an Invocation's one-shot reply and argument lookup. The reply
 * function is cleared on first use, so later replies do nothing. The move constructor takes it
 * away from the source, so only one object can answer. The destructor rejects a call that never
 * replied.
 */
#include "bridge/extension.hpp"

#include "bridge/headers.hpp"
#include "core/contain.hpp"

namespace moorhaven {

std::string to_json_text(const nlohmann::json& value) {
  // Compact output with non-ASCII left as UTF-8, and invalid UTF-8 replaced instead of throwing.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

CommandReply CommandReply::success(const nlohmann::json& value) {
  return {Kind::json, to_json_text(value)};
}

CommandReply CommandReply::bytes(std::string data) {
  return {Kind::bytes, std::move(data)};
}

CommandReply CommandReply::failure(const nlohmann::json& value) {
  return {Kind::failure, to_json_text(value)};
}

Invocation::Invocation(std::string command, CommandBody body, Headers headers, Permit permit,
                       ReplyFunction reply)
    : command_(std::move(command)),
      body_(std::move(body)),
      headers_(std::move(headers)),
      permit_(std::move(permit)),
      reply_(std::move(reply)) {}

// Emptying the source's reply function keeps the moved-from object's destructor from answering
// too.
Invocation::Invocation(Invocation&& other) noexcept
    : command_(std::move(other.command_)),
      body_(std::move(other.body_)),
      headers_(std::move(other.headers_)),
      permit_(std::move(other.permit_)),
      reply_(std::exchange(other.reply_, nullptr)) {}

Invocation::~Invocation() {
  // A destructor must not throw (the process would end): a reply that fails is logged.
  if (reply_) {
    contain("a command's missing reply",
            [this] { reject(nlohmann::json("Command " + command_ + " ended without a reply")); });
  }
}

std::optional<std::string_view> Invocation::header(std::string_view name) const {
  return bridge::find_header(headers_, name);
}

void Invocation::send(CommandReply reply) {
  if (!reply_) return;
  // Cleared before the call, so a reply function that throws or calls back into send cannot
  // produce a second reply.
  auto reply_function = std::exchange(reply_, nullptr);
  reply_function(std::move(reply));
}

Error Invocation::invalid_args(std::string_view key, std::string_view detail) const {
  std::string message = "invalid args `";
  message += key;
  message += "` for command `";
  message += command_;
  message += "`: ";
  message += detail;
  return Error{std::move(message)};
}

// A bytes body fails for every key, optional ones too. A JSON body that is not an object treats
// every key as absent: optional lookups get nullptr and required ones get the missing-key error.
Result<const nlohmann::json*> Invocation::member(std::string_view key, bool required) const {
  if (std::holds_alternative<Bytes>(body_)) {
    return std::unexpected(invalid_args(key, "command " + command_ + " expected a value for key " +
                                                 std::string(key) +
                                                 " but the IPC call used a bytes payload"));
  }
  const auto& object = std::get<nlohmann::json>(body_);
  if (object.is_object()) {
    // The pointer points into body_ and stays valid while this Invocation lives and its body is
    // unchanged.
    if (auto found = object.find(key); found != object.end()) return &*found;
  }
  if (!required) return nullptr;
  return std::unexpected(
      invalid_args(key, "command " + command_ + " missing required key " + std::string(key)));
}

}  // namespace moorhaven

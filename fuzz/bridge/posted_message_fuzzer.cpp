// Arbitrary strings posted on the message channel. Every script the host would evaluate
// in reply must keep the page's text inside one JSON literal.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "bridge/reply.hpp"
#include "bridge/request.hpp"

using namespace moorhaven;
using nlohmann::json;

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// The text between `prefix` and the final ")" must be exactly one JSON value.
void require_single_literal(std::string_view script, std::string_view prefix) {
  require(script.starts_with(prefix) && script.ends_with(")"));
  require(json::accept(script.substr(prefix.size(), script.size() - prefix.size() - 1)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto call = bridge::parse_posted_call(text);
  if (!call) {
    require_single_literal(bridge::json_error_script(call.error().message), "console.error(");
    return 0;
  }
  const auto refusal = CommandReply::failure("Command " + call->command + " not allowed by ACL");
  const auto script = bridge::inline_reply_script(call->callback, call->error, true, refusal);
  require(script.has_value());
  require_single_literal(
      *script, "window.__HOST_INTERNALS__.runCallback(" + std::to_string(call->error) + ", ");
  if (const auto* payload = std::get_if<json>(&call->body)) {
    bridge::inline_reply_script(call->callback, call->error, call->custom_scheme_blocked,
                                CommandReply::success(*payload));
  }
  return 0;
}

#pragma once
// A page's command call as the host receives it, from either transport, and the two
// parsers that read it off the wire.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/extension.hpp"
#include "core/result.hpp"
#include "core/scheme_exchange.hpp"
#include "url/url.hpp"

namespace moorhaven {

struct CommandRequest {
  std::string command;  // the full name as the page wrote it
  std::uint32_t callback = 0;
  std::uint32_t error = 0;
  CommandBody body = nlohmann::json::object();
  Headers headers;
  // The calling page's address: the Origin header on the custom scheme, the posting
  // document's address on the message channel. Absent when none parses.
  std::optional<url::Url> origin;
  std::string invoke_key;
  bool custom_scheme_blocked = false;
};

namespace bridge {

// Reads a POST to the command endpoint. The error's message is the 500 answer's body.
Result<CommandRequest> parse_scheme_request(const SchemeRequest& request);

// Reads a string posted on the message channel (object or six-value array form). The
// error's message is the JSON reader's description. The origin is left for the caller.
Result<CommandRequest> parse_posted_call(std::string_view text);

// Whether every byte is visible ASCII (0x21-0x7E) or tab: what the bridge reads as a
// string. A space is not visible, so a value that holds one is not a string.
bool is_header_text(std::string_view value);

}  // namespace bridge
}  // namespace moorhaven

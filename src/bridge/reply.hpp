#pragma once
// How a reply reaches the page: an HTTP answer on the custom scheme, or a script that
// the host evaluates in the page on the message channel. Every value written into a
// script is a JSON literal, never text pasted raw: these scripts run in the top
// document, and their contents may come from any frame that posted a message.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/extension.hpp"
#include "core/scheme_exchange.hpp"

namespace moorhaven::bridge {

// Replies longer than this that are objects or arrays go through JSON.parse, which
// engines read faster than a script literal of the same size.
inline constexpr std::size_t k_parse_threshold = 10240;
// The longest string literal we hand to JSON.parse; longer replies stay script literals.
inline constexpr std::size_t k_max_parse_literal = 1073741821;

// The custom-scheme answers. Each carries the headers that let the page read it.
SchemeResponse scheme_reply(const CommandReply& reply);
SchemeResponse scheme_error(int status, std::string message);
SchemeResponse scheme_preflight();

// `window.__HOST_INTERNALS__.runCallback(id, argument)`; `argument` must be a JS
// expression that the host built.
std::string run_callback_script(std::uint32_t id, std::string_view argument);

// The script that settles a message-channel call with `reply`, or nothing when the
// reply should travel through the channel fetch instead (an object, an array or bytes on
// a call whose custom-scheme transport still works).
std::optional<std::string> inline_reply_script(std::uint32_t callback, std::uint32_t error,
                                               bool custom_scheme_blocked,
                                               const CommandReply& reply);

// Asks the page to fetch the reply kept under `channel_id` over the custom scheme and
// hand it to its callbacks.
std::string channel_fetch_script(std::string_view channel_id, std::uint32_t callback,
                                 std::uint32_t error);

// console.error("JSON error: " + description), the description as a string literal.
std::string json_error_script(std::string_view description);

// A JSON string literal that is also safe anywhere in a script: every non-ASCII
// character is escaped, so no line terminator can end it early.
std::string script_string_literal(std::string_view text);

}  // namespace moorhaven::bridge

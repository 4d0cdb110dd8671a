/*
 * Turns a command's reply into what the page receives, by one of two routes. On the custom scheme,
 * scheme_reply, scheme_error and scheme_preflight build HTTP answers that all carry the CORS
 * headers from add_cors_headers. On the message channel, inline_reply_script either returns a
 * runCallback script that settles the call, or nothing, in which case the caller sends
 * channel_fetch_script so the page fetches the reply over the custom scheme. Each value placed in
 * a script is a JSON literal, a byte array expression, or text escaped by single_quoted or
 * script_string_literal.
 */
#include "bridge/reply.hpp"

#include <nlohmann/json.hpp>

namespace moorhaven::bridge {

namespace {

constexpr std::string_view k_channel_fetch_command = "plugin:__HOST_CHANNEL__|fetch";

void add_cors_headers(SchemeResponse& response) {
  // The wildcard origin lets any page read the answer. Expose-Headers is needed because CORS
  // otherwise hides Host-Response from page script.
  response.headers.emplace_back("Access-Control-Allow-Origin", "*");
  response.headers.emplace_back("Access-Control-Expose-Headers", "Host-Response");
}

bool is_object_or_array(std::string_view json_text) {
  // Only the first byte is checked. A number, string, true, false or null reply is pasted directly
  // as the callback argument: "42" becomes runCallback(id, 42).
  return json_text.starts_with('{') || json_text.starts_with('[');
}

// '…' with every backslash and single quote escaped. JSON text holds no raw control
// characters, so nothing else can end the literal.
std::string single_quoted(std::string_view text) {
  std::string out;
  // The reserve allows one escape per eight characters plus the two quotes; more escapes simply
  // grow the string.
  out.reserve(text.size() + text.size() / 8 + 2);
  out += '\'';
  for (char c : text) {
    if (c == '\\' || c == '\'') out += '\\';
    out += c;
  }
  out += '\'';
  return out;
}

// Gives exactly the length single_quoted would produce without building it, so the size cap can be
// checked before allocating. Example: a'b gives 3 + 2 + 1 = 6.
std::size_t single_quoted_size(std::string_view text) {
  std::size_t size = text.size() + 2;
  for (char c : text) size += (c == '\\' || c == '\'') ? 1 : 0;
  return size;
}

std::string byte_buffer_expression(std::string_view bytes) {
  std::string out = "new Uint8Array([";
  // Each byte takes at most three digits plus a comma.
  out.reserve(out.size() + bytes.size() * 4 + 10);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ',';
    // The unsigned char cast makes bytes above 0x7F print as 128 to 255 instead of negative
    // numbers.
    out += std::to_string(static_cast<unsigned char>(bytes[i]));
  }
  out += "]).buffer";
  return out;
}

}  // namespace

std::string script_string_literal(std::string_view text) {
  return nlohmann::json(text).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

SchemeResponse scheme_reply(const CommandReply& reply) {
  SchemeResponse response;
  response.status = 200;
  // The status stays 200 even for a failure. The page tells success from error only by
  // Host-Response, and both json and bytes count as ok.
  const bool ok = reply.kind() != CommandReply::Kind::failure;
  response.headers.emplace_back("Host-Response", ok ? "ok" : "error");
  response.headers.emplace_back("Content-Type", reply.kind() == CommandReply::Kind::bytes
                                                    ? "application/octet-stream"
                                                    : "application/json");
  add_cors_headers(response);
  response.body = reply.data();
  return response;
}

SchemeResponse scheme_error(int status, std::string message) {
  SchemeResponse response;
  response.status = status;
  response.headers.emplace_back("Content-Type", "text/plain");
  add_cors_headers(response);
  response.body = std::move(message);
  return response;
}

SchemeResponse scheme_preflight() {
  SchemeResponse response;
  response.status = 200;
  // Allowing every request header lets the page send its custom headers, such as Host-Invoke-Key,
  // on the real request.
  response.headers.emplace_back("Access-Control-Allow-Headers", "*");
  add_cors_headers(response);
  return response;
}

std::string run_callback_script(std::uint32_t id, std::string_view argument) {
  std::string script = "window.__HOST_INTERNALS__.runCallback(";
  script.reserve(script.size() + argument.size() + 16);
  script += std::to_string(id);
  script += ", ";
  script += argument;
  script += ')';
  return script;
}

std::optional<std::string> inline_reply_script(std::uint32_t callback, std::uint32_t error,
                                               bool custom_scheme_blocked,
                                               const CommandReply& reply) {
  switch (reply.kind()) {
    case CommandReply::Kind::failure:
      // A failure always settles inline on the error callback, whichever transport is in use.
      return run_callback_script(error, reply.data());
    case CommandReply::Kind::bytes:
      // Bytes go inline, as a Uint8Array expression, only when the custom scheme is blocked.
      if (!custom_scheme_blocked) return std::nullopt;
      return run_callback_script(callback, byte_buffer_expression(reply.data()));
    case CommandReply::Kind::json:
      break;
  }
  const std::string& text = reply.data();
  if (!is_object_or_array(text)) return run_callback_script(callback, text);
  if (!custom_scheme_blocked) return std::nullopt;
  // Example: a 20000-byte object on a blocked call is over 10240 and within the literal cap, so it
  // becomes JSON.parse('…'). A 5000-byte object stays a plain literal.
  if (text.size() > k_parse_threshold && single_quoted_size(text) <= k_max_parse_literal) {
    return run_callback_script(callback, "JSON.parse(" + single_quoted(text) + ")");
  }
  return run_callback_script(callback, text);
}

std::string channel_fetch_script(std::string_view channel_id, std::uint32_t callback,
                                 std::uint32_t error) {
  std::string script = "window.__HOST_INTERNALS__.invoke(";
  // Reuses the page's own invoke with the fetch command; the channel id travels as a header, not
  // as part of the body.
  script += script_string_literal(k_channel_fetch_command);
  script += ", null, {headers: {\"Host-Channel-Id\": ";
  script += script_string_literal(channel_id);
  script += "}}).then(function (value) { ";
  script += run_callback_script(callback, "value");
  script += "; }, function (reason) { ";
  script += run_callback_script(error, "reason");
  script += "; })";
  return script;
}

std::string json_error_script(std::string_view description) {
  // The whole message is made a literal, so quotes or line breaks in the description cannot end
  // the script's string early.
  return "console.error(" + script_string_literal("JSON error: " + std::string(description)) + ")";
}

}  // namespace moorhaven::bridge

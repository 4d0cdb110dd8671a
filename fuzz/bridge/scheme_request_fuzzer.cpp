// Arbitrary custom-scheme requests: the first line is the address, then "Name: value"
// header lines up to an empty line, then the body. Whatever the parser makes of it, the
// answer it leads to must be one the page can read.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "bridge/reply.hpp"
#include "bridge/request.hpp"

using namespace moorhaven;

namespace {

std::string_view next_line(std::string_view& text) {
  const std::size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return line;
}

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  SchemeRequest request;
  request.method = "POST";
  request.url = next_line(text);
  while (!text.empty()) {
    const std::string_view line = next_line(text);
    if (line.empty()) break;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view value = line.substr(colon + 1);
    if (value.starts_with(' ')) value.remove_prefix(1);
    request.headers.emplace_back(line.substr(0, colon), value);
  }
  request.body = text;

  auto call = bridge::parse_scheme_request(request);
  if (!call) {
    const auto answer = bridge::scheme_error(500, call.error().message);
    require(answer.status == 500 && !answer.body.empty());
    return 0;
  }
  require(call->origin.has_value());
  // A refusal carries the page's own command name back in JSON, on both transports.
  const auto refusal = CommandReply::failure("Command " + call->command + " not allowed by ACL");
  require(nlohmann::json::accept(bridge::scheme_reply(refusal).body));
  const auto script = bridge::inline_reply_script(call->callback, call->error, false, refusal);
  require(script.has_value());
  if (const auto* body = std::get_if<nlohmann::json>(&call->body)) {
    const auto echoed = CommandReply::success(*body);
    require(nlohmann::json::accept(echoed.data()));
    bridge::inline_reply_script(call->callback, call->error, true, echoed);
  }
  return 0;
}

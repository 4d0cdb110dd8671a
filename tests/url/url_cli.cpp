// Reads one JSON object per line ({"input": text, "base": text or absent}) and prints,
// per line, the parsed address as the URL API reports it, or {"failure": kind}.
// A base that fails to parse is reported as {"failure": "base: " + kind}.
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "url/url.hpp"

namespace {

using nlohmann::json;
namespace url = moorhaven::url;

json describe(const url::Url& u) {
  return json{
      {"href", u.href()},         {"origin", url::serialize_origin(u.origin())},
      {"protocol", u.protocol()}, {"username", u.username()},
      {"password", u.password()}, {"host", u.host_and_port()},
      {"hostname", u.hostname()}, {"port", u.port() ? std::to_string(*u.port()) : std::string()},
      {"pathname", u.pathname()}, {"search", u.search()},
      {"hash", u.hash()}};
}

json answer(const json& request) {
  const std::string input = request.at("input").get<std::string>();
  std::optional<url::Url> base;
  if (request.contains("base") && !request.at("base").is_null()) {
    auto parsed_base = url::parse(request.at("base").get<std::string>());
    if (!parsed_base) return json{{"failure", "base: " + std::string(parsed_base.error().kind)}};
    base = std::move(*parsed_base);
  }
  const auto parsed = url::parse(input, base ? &*base : nullptr);
  if (!parsed) return json{{"failure", std::string(parsed.error().kind)}};
  return describe(*parsed);
}

}  // namespace

int main() {
  std::string line;
  int status = 0;
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    try {
      std::cout << answer(json::parse(line)).dump() << '\n';
    } catch (const json::exception& e) {
      std::cout << json{{"error", e.what()}}.dump() << '\n';
      status = 1;
    }
  }
  return status;
}

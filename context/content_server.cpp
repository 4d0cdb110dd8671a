/*
 * Serves the local scheme from the embedded content table. serve_local_request checks the origin,
 * reduces the address to a percent-decoded name, tries a fixed list of candidate keys, and answers
 * 200 with a type from content_type_for, or a 500 plain-text reply. content_type_for prefers a
 * trusted extension, then the sniffed signature, then fallbacks. web_view_origin picks the origin
 * those responses carry.
 */
#include "context/content_server.hpp"

#include <cstdint>
#include <utility>

#include "context/sniff.hpp"
#include "core/ascii.hpp"
#include "url/encoding.hpp"

namespace moorhaven {
namespace {

struct ExtensionType {
  std::string_view extension;
  std::string_view type;
  bool trusted;  // the extension alone decides; the content is not inspected
};

// Searched linearly with an already lowered extension, so entries must be lowercase; untrusted
// types apply only when sniffing finds nothing more specific than text/plain.
constexpr ExtensionType k_extension_types[] = {
    {"css", "text/css", true},
    {"less", "text/css", true},
    {"sass", "text/css", true},
    {"styl", "text/css", true},
    {"csv", "text/csv", true},
    {"html", "text/html", true},
    {"ico", "image/vnd.microsoft.icon", false},
    {"js", "text/javascript", true},
    {"mjs", "text/javascript", true},
    {"json", "application/json", true},
    {"jsonld", "application/ld+json", true},
    {"mp4", "video/mp4", false},
    {"rtf", "application/rtf", false},
    {"svg", "image/svg+xml", true},
    {"txt", "text/plain", true},
};

const ExtensionType* find_extension(std::string_view extension) {
  for (const ExtensionType& entry : k_extension_types) {
    if (entry.extension == extension) return &entry;
  }
  return nullptr;
}

// Header values may hold visible ASCII, spaces, tabs and bytes above 0x7f.
bool is_valid_header_value(std::string_view value) {
  for (char c : value) {
    const auto byte = static_cast<std::uint8_t>(c);
    // Control bytes other than tab, and DEL, fail; "a\r\nb" is rejected at the carriage return.
    if ((byte < 0x20 && byte != '\t') || byte == 0x7f) return false;
  }
  return true;
}

SchemeResponse error_reply(std::string message, std::string_view origin) {
  SchemeResponse response;
  response.status = 500;
  response.headers.emplace_back("Content-Type", "text/plain");
  // serve_local_request also calls this with an invalid origin, so that reply goes out without the
  // header.
  if (is_valid_header_value(origin)) {
    response.headers.emplace_back("Access-Control-Allow-Origin", std::string(origin));
  }
  response.body = std::move(message);
  return response;
}

}  // namespace

std::string percent_decode_lossy(std::string_view text) {
  std::string bytes = url::percent_decode(text);
  std::string repaired;
  // The repaired copy is used only when repair_utf8 returns true; otherwise the decoded bytes are
  // returned as they are.
  return url::detail::repair_utf8(bytes, repaired) ? repaired : bytes;
}

std::string_view content_type_for(std::string_view requested_name, std::string_view content) {
  // Without a dot the whole name is the extension: "app.JS" gives "js", trusted, so the content is
  // never inspected.
  std::size_t dot = requested_name.rfind('.');
  std::string extension = to_ascii_lower(
      dot == std::string_view::npos ? requested_name : requested_name.substr(dot + 1));
  const ExtensionType* known = find_extension(extension);
  if (known && known->trusted) return known->type;
  // A text/plain verdict is ignored so "bin", an untrusted known type or the html fallback can
  // still decide.
  if (auto sniffed = sniff_content_type(content); sniffed && *sniffed != "text/plain") {
    return *sniffed;
  }
  if (extension == "bin") return "application/octet-stream";
  if (known) return known->type;
  return "text/html";
}

SchemeResponse serve_local_request(const ContentTable& table, std::string_view address,
                                   std::string_view origin) {
  // An origin that cannot travel in a header leaves no response to build.
  if (!is_valid_header_value(origin)) {
    return error_reply("invalid value for the header Access-Control-Allow-Origin", origin);
  }

  // Only the path chooses content: not the query, not the fragment.
  const auto parsed = url::parse(address);
  std::string_view path;
  // Another scheme, any port, or credentials leave the path empty, which serves index.html.
  if (parsed && parsed->scheme() == k_local_scheme && parsed->host_and_port() == "localhost" &&
      parsed->username().empty() && parsed->password().empty()) {
    path = parsed->pathname();
  }

  // One trailing slash is dropped, so "/docs/" can match the "docs/index.html" candidate.
  if (path.ends_with('/')) path.remove_suffix(1);
  std::string name = percent_decode_lossy(path);
  if (name.empty()) {
    name = "index.html";
  } else if (name.starts_with('/')) {
    name.erase(0, 1);
  }

  std::optional<std::string> content;
  // "/about" tries "about", "about.html", "about/index.html", then "index.html"; a miss means
  // index.html itself is absent or does not decode.
  for (const std::string& candidate :
       {name, name + ".html", name + "/index.html", std::string("index.html")}) {
    content = table.get(content_key(candidate));
    if (content) break;
  }
  if (!content) return error_reply("asset not found: " + name, origin);

  // No content security policy is configured: pages go out unchanged, without a
  // policy header.
  SchemeResponse response;
  response.status = 200;
  response.headers.emplace_back("Access-Control-Allow-Origin", std::string(origin));
  // The type follows the requested name, not the matched key: "/about" served from index.html has
  // extension "about", unknown, so sniffing or text/html decides.
  response.headers.emplace_back("Content-Type", std::string(content_type_for(name, *content)));
  response.body = std::move(*content);
  return response;
}

std::string web_view_origin(const url::Url& start_address,
                            const std::function<std::string(std::string_view)>& scheme_origin) {
  const std::string_view scheme = start_address.scheme();
  // Only these schemes have an origin of their own; others are asked of the engine.
  if (scheme == "http" || scheme == "https") return url::serialize_origin(start_address.origin());
  if (scheme == "data") return "null";
  return scheme_origin(scheme);
}

}  // namespace moorhaven

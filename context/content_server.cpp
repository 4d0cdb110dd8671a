#include "context/content_server.hpp"

#include <cstdint>
#include <utility>

#include "context/sniff.hpp"

namespace moorhaven {
namespace {

struct ExtensionType {
  std::string_view extension;
  std::string_view type;
  bool trusted;  // the extension alone decides; the content is not inspected
};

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

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool in(std::uint8_t byte, std::uint8_t low, std::uint8_t high) {
  return byte >= low && byte <= high;
}

// Replaces every maximal ill-formed subsequence with U+FFFD, the way decoders of the
// web platform do.
std::string utf8_lossy(std::string_view bytes) {
  static constexpr std::string_view k_replacement = "\xef\xbf\xbd";
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<std::uint8_t>(bytes[i]);
    if (lead < 0x80) {
      out += bytes[i++];
      continue;
    }
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xbf;  // range of the second byte
    if (in(lead, 0xc2, 0xdf)) {
      length = 2;
    } else if (in(lead, 0xe0, 0xef)) {
      length = 3;
      if (lead == 0xe0) low = 0xa0;
      if (lead == 0xed) high = 0x9f;
    } else if (in(lead, 0xf0, 0xf4)) {
      length = 4;
      if (lead == 0xf0) low = 0x90;
      if (lead == 0xf4) high = 0x8f;
    }
    std::size_t end = i + 1;
    bool complete = length != 0;
    for (; complete && end < i + length; ++end) {
      if (end >= bytes.size()) {
        complete = false;
        break;
      }
      const auto byte = static_cast<std::uint8_t>(bytes[end]);
      const bool second = end == i + 1;
      if (!(second ? in(byte, low, high) : in(byte, 0x80, 0xbf))) {
        complete = false;
        break;
      }
    }
    if (complete) {
      out.append(bytes.substr(i, length));
    } else {
      out += k_replacement;
    }
    i = end;
  }
  return out;
}

// Header values may hold visible ASCII, spaces, tabs and bytes above 0x7f.
bool is_valid_header_value(std::string_view value) {
  for (char c : value) {
    const auto byte = static_cast<std::uint8_t>(c);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7f) return false;
  }
  return true;
}

SchemeResponse error_reply(std::string message, std::string_view origin) {
  SchemeResponse response;
  response.status = 500;
  response.headers.emplace_back("Content-Type", "text/plain");
  if (is_valid_header_value(origin)) {
    response.headers.emplace_back("Access-Control-Allow-Origin", std::string(origin));
  }
  response.body = std::move(message);
  return response;
}

SchemeResponse serve(const ContentTable& table, std::string_view address, std::string_view origin) {
  // An origin that cannot travel in a header leaves no response to build.
  if (!is_valid_header_value(origin)) {
    return error_reply("invalid value for the header Access-Control-Allow-Origin", origin);
  }

  // The query and the fragment never choose content.
  address = address.substr(0, address.find_first_of("?#"));
  std::string_view path;
  if (address.starts_with(k_local_origin)) path = address.substr(k_local_origin.size());

  if (path.ends_with('/')) path.remove_suffix(1);
  std::string name = percent_decode_lossy(path);
  if (name.empty()) {
    name = "index.html";
  } else if (name.starts_with('/')) {
    name.erase(0, 1);
  }

  std::optional<std::string> content;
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
  response.headers.emplace_back("Content-Type", std::string(content_type_for(name, *content)));
  response.body = std::move(*content);
  return response;
}

}  // namespace

std::string percent_decode_lossy(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    int high = 0, low = 0;
    if (text[i] == '%' && i + 2 < text.size() && (high = hex_value(text[i + 1])) >= 0 &&
        (low = hex_value(text[i + 2])) >= 0) {
      bytes += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      bytes += text[i];
    }
  }
  return utf8_lossy(bytes);
}

std::string_view content_type_for(std::string_view requested_name, std::string_view content) {
  std::size_t dot = requested_name.rfind('.');
  std::string extension =
      ascii_lower(dot == std::string_view::npos ? requested_name : requested_name.substr(dot + 1));
  const ExtensionType* known = find_extension(extension);
  if (known && known->trusted) return known->type;
  if (auto sniffed = sniff_content_type(content); sniffed && *sniffed != "text/plain") {
    return *sniffed;
  }
  if (extension == "bin") return "application/octet-stream";
  if (known) return known->type;
  return "text/html";
}

SchemeResponse serve_local_request(const ContentTable& table, std::string_view request_url,
                                   std::string_view web_view_origin) {
  // Where the engine serves custom schemes as http hosts, the address arrives as
  // "http://hostapp.localhost/…"; everything below works on "hostapp://localhost/…".
  if (request_url.starts_with(k_local_origin_on_http)) {
    std::string internal(k_local_origin);
    internal += request_url.substr(k_local_origin_on_http.size());
    return serve(table, internal, web_view_origin);
  }
  return serve(table, request_url, web_view_origin);
}

std::string web_view_origin(const url::Url& start_address) {
  const std::string_view scheme = start_address.scheme();
  if (scheme == "http" || scheme == "https") return url::serialize_origin(start_address.origin());
  if (scheme == "data") return "null";
  return "http://" + std::string(scheme) + ".localhost";
}

}  // namespace moorhaven

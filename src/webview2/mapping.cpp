#include "webview2/mapping.hpp"

#include <cstdio>

namespace moorhaven::webview2 {
namespace {

constexpr std::string_view k_scheme_host_suffix = ".localhost";

// The explicit length of 3 keeps NUL in the set; the literal alone would stop at it.
bool breaks_line(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

std::string scheme_filter(std::string_view scheme, bool secure) {
  std::string filter = secure ? "https://" : "http://";
  filter += scheme;
  filter += k_scheme_host_suffix;
  filter += "/*";
  return filter;
}

std::optional<std::string> scheme_of_request(const url::Url& address,
                                             const std::map<std::string, SchemeHandler>& schemes,
                                             bool secure) {
  // Exactly the filter's addresses: no port, and no credentials before the host.
  if (address.scheme() != (secure ? "https" : "http") || address.port() ||
      !address.username().empty() || !address.password().empty()) {
    return std::nullopt;
  }
  const std::string_view host = address.hostname();
  // Host "app.localhost" gives the name "app"; a bare "localhost" is shorter than the suffix and
  // fails here.
  if (!host.ends_with(k_scheme_host_suffix)) return std::nullopt;
  const std::string name(host.substr(0, host.size() - k_scheme_host_suffix.size()));
  if (!schemes.contains(name)) return std::nullopt;
  return name;
}

std::string engine_address(const url::Url& address,
                           const std::map<std::string, SchemeHandler>& schemes, bool secure) {
  const std::string_view scheme = address.scheme();
  // Addresses with no host, and schemes not registered, pass through as their href.
  if (!address.has_host() || !schemes.contains(std::string(scheme))) return address.href();
  // What follows "N://": credentials, host, port, path, query and fragment as they are.
  std::string mapped = secure ? "https://" : "http://";
  mapped += scheme;
  mapped += '.';
  mapped += std::string_view(address.href()).substr(scheme.size() + 3);
  return mapped;
}

std::string handler_address(const url::Url& address, std::string_view scheme) {
  std::string internal(scheme);
  internal += "://localhost";
  // Only path, query and fragment carry over; scheme_of_request has already refused any port or
  // credentials.
  internal += address.pathname();
  internal += address.search();
  internal += address.hash();
  return internal;
}

std::string response_header_block(const Headers& headers) {
  std::string block;
  for (const auto& [name, value] : headers) {
    if (name.empty() || name.find(':') != std::string::npos || breaks_line(name) ||
        breaks_line(value)) {
      continue;
    }
    // Lines are joined by a lone LF with none after the last; no usable headers give an empty
    // block.
    if (!block.empty()) block += '\n';
    block += name;
    block += ": ";
    block += value;
  }
  return block;
}

std::string_view reason_phrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 204:
      return "No Content";
    case 206:
      return "Partial Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 304:
      return "Not Modified";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 416:
      return "Range Not Satisfiable";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 503:
      return "Service Unavailable";
    // Unlisted codes, even valid ones such as 202, get an empty phrase.
    default:
      return "";
  }
}

std::string hresult_hex(std::uint32_t code) {
  // Eleven bytes fit "0x", eight digits and the terminator; %08X zero-pads, so 2 prints as
  // 0x00000002.
  char text[11];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
  return text;
}

Error creation_error(std::string_view engine_text) {
  return Error{"failed to create webview: WebView2 error: " + std::string(engine_text)};
}

}  // namespace moorhaven::webview2

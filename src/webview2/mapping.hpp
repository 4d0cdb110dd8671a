#pragma once
// The engine layer's pure rules, kept free of Windows headers so they are tested on
// every build: which requests belong to which custom scheme, the request filters, the
// response header block and reason phrases, and the error texts of creation.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "platform/web_view_settings.hpp"
#include "url/url.hpp"

namespace moorhaven::webview2 {

// The engine has no custom schemes: scheme N is served at http://N.localhost (https with
// secure schemes). The filter names exactly that host, so that it cannot also match
// N.localhost.example or N.example.com.
std::string scheme_filter(std::string_view scheme, bool secure);

// The custom scheme a request address belongs to: http(s)://N.localhost with no port and
// no credentials, N one of `schemes`. Empty for any other address.
std::optional<std::string> scheme_of_request(const url::Url& address,
                                             const std::map<std::string, SchemeHandler>& schemes,
                                             bool secure);

// The address the engine loads for `address`: "N://rest" becomes "http://N.rest" (https
// with secure schemes) when N is one of `schemes`; any other address stays as it is.
std::string engine_address(const url::Url& address,
                           const std::map<std::string, SchemeHandler>& schemes, bool secure);

// A custom-scheme request's address as the scheme's handler reads it, the engine's form
// turned back: "http://N.localhost/p?q#f" becomes "N://localhost/p?q#f". `address` is
// one that scheme_of_request gave `scheme` for.
std::string handler_address(const url::Url& address, std::string_view scheme);

// The raw header block the engine takes with a response: "Name: value" lines joined by
// newlines. A header whose name or value could end its line early (CR, LF, NUL), or whose
// name is empty or holds a colon, is left out rather than let it forge another header.
std::string response_header_block(const Headers& headers);

// The standard reason phrase of an HTTP status, "" for codes without one.
std::string_view reason_phrase(int status);

// "0x80070002": how an HRESULT appears in error texts.
std::string hresult_hex(std::uint32_t code);

// The error of a failed creation step: "failed to create webview: WebView2 error: " and
// the engine's error text.
Error creation_error(std::string_view engine_text);

}  // namespace moorhaven::webview2

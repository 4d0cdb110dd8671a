#pragma once
// The handler of the local scheme "hostapp": answers every request from the embedded
// content. A request path is only ever a key into the table; nothing here touches the
// file system.
#include <functional>
#include <string>
#include <string_view>

#include "context/content_table.hpp"
#include "core/scheme_exchange.hpp"
#include "url/url.hpp"

namespace moorhaven {

// The local scheme; pages reach its content at "hostapp://localhost".
inline constexpr std::string_view k_local_scheme = "hostapp";

// Answers one request to the local scheme. `request_url` is "hostapp://localhost/…" (an
// engine that serves the scheme under another address turns it into this form first);
// only its path chooses content, and any other address is served as the empty path.
// Method and headers do not matter: every request gets the same answer.
// `web_view_origin` becomes the Access-Control-Allow-Origin header.
SchemeResponse serve_local_request(const ContentTable& table, std::string_view request_url,
                                   std::string_view web_view_origin);

// The origin a web view's local responses are addressed to, from its start address:
// the URL's own origin for http and https, "null" for data, and for any other scheme
// the origin the engine serves it at (`scheme_origin`, the engine's
// custom_scheme_origin).
std::string web_view_origin(const url::Url& start_address,
                            const std::function<std::string(std::string_view)>& scheme_origin);

// The content type of a requested name: its extension when that names a text type,
// else the content's signature, else the extension again, else "text/html".
std::string_view content_type_for(std::string_view requested_name, std::string_view content);

// Percent-decodes `text`; bytes that are not valid UTF-8 afterwards become U+FFFD.
std::string percent_decode_lossy(std::string_view text);

}  // namespace moorhaven

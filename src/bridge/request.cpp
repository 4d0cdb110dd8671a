/*
 * Reads a page's command call into a CommandRequest, from either of two transports.
 * parse_scheme_request takes the command from the URL path and the body according to Content-Type.
 * It then reads the invoke key, Origin, callback id and error id from the headers in that order,
 * and stops at the first failure, whose message becomes the error. parse_posted_call parses posted
 * JSON in a six-value array form or an object form. There, nlohmann's exceptions and the
 * std::invalid_argument exceptions thrown by callback_id and read_options are caught and turned
 * into an Error.
 */
#include "bridge/request.hpp"

#include <charconv>
#include <limits>

#include "bridge/headers.hpp"
#include "core/ascii.hpp"
#include "url/encoding.hpp"

namespace moorhaven::bridge {

namespace {

using nlohmann::json;

// RFC 9110 token characters.
bool is_tchar(char c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  // These are the non-alphanumeric token characters.
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

std::size_t token_length(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && is_tchar(text[n])) ++n;
  return n;
}

// Optional whitespace here means spaces and tabs only.
void skip_ows(std::string_view& text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
}

// type "/" subtype *( OWS ";" OWS [ token "=" ( token / quoted-string ) ] ), lower-cased
// essence out; nothing when the text is not a media type.
std::optional<std::string> media_type_essence(std::string_view text) {
  skip_ows(text);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  const std::size_t type = token_length(text);
  // The type must be followed by '/'. For "text", type is 4, which equals the size, so the result
  // is nothing.
  if (type == 0 || type >= text.size() || text[type] != '/') return std::nullopt;
  const std::size_t subtype = token_length(text.substr(type + 1));
  if (subtype == 0) return std::nullopt;
  std::string essence;
  // Only type/subtype is lower-cased and kept; parameters are checked for shape and then dropped.
  // Example: "Application/JSON; charset=utf-8" gives "application/json".
  for (char c : text.substr(0, type + 1 + subtype)) essence += to_ascii_lower(c);
  text.remove_prefix(type + 1 + subtype);
  for (;;) {
    skip_ows(text);
    if (text.empty()) return essence;
    if (text.front() != ';') return std::nullopt;
    text.remove_prefix(1);
    skip_ows(text);
    // Empty parameters are accepted, so "a/b;;c=d" and a trailing ";" both pass.
    if (text.empty() || text.front() == ';') continue;
    const std::size_t name = token_length(text);
    if (name == 0 || name >= text.size() || text[name] != '=') return std::nullopt;
    text.remove_prefix(name + 1);
    if (!text.empty() && text.front() == '"') {
      std::size_t i = 1;
      while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
      if (i >= text.size()) return std::nullopt;
      text.remove_prefix(i + 1);
    } else {
      const std::size_t value = token_length(text);
      if (value == 0) return std::nullopt;
      text.remove_prefix(value);
    }
  }
}

// The body as its Content-Type says. Unreadable or missing types are read as bytes, the
// form that asks nothing of the content; a wildcard is a range, not a type.
Result<CommandBody> read_body(const SchemeRequest& request) {
  const auto content_type = find_header(request.headers, "Content-Type");
  // A missing Content-Type, or one holding a space or a non-ASCII byte, is read as bytes.
  if (!content_type || !is_header_text(*content_type)) return Bytes{request.body};
  const auto essence = media_type_essence(*content_type);
  if (!essence) return Bytes{request.body};
  if (*essence == "application/octet-stream") return Bytes{request.body};
  if (*essence == "application/json") {
    // An empty JSON body becomes an empty object instead of a parse error.
    if (request.body.empty()) return json::object();
    try {
      return json::parse(request.body);
    } catch (const json::exception& e) {
      return fail(e.what());
    }
  }
  if (essence->starts_with("*/") || essence->ends_with("/*")) return fail("unknown content type");
  return fail("content type " + *essence + " is not implemented");
}

struct HeaderMessages {
  std::string_view name;
  std::string_view missing;
  std::string_view not_text;
};

// The caller supplies the messages, so each header reports its own wording.
Result<std::string_view> text_header(const Headers& headers, const HeaderMessages& messages) {
  const auto value = find_header(headers, messages.name);
  if (!value) return fail(std::string(messages.missing));
  if (!is_header_text(*value)) return fail(std::string(messages.not_text));
  return *value;
}

Result<std::uint32_t> id_header(const Headers& headers, const HeaderMessages& messages,
                                std::string_view not_numeric) {
  const auto text = text_header(headers, messages);
  if (!text) return std::unexpected(text.error());
  std::uint32_t id = 0;
  const char* end = text->data() + text->size();
  const auto [stop, error] = std::from_chars(text->data(), end, id);
  // The first character must be a digit. Together with stop == end, this rejects "+1" and "12x". A
  // value above 4294967295 fails through result_out_of_range.
  const bool digits_only = !text->empty() && (*text)[0] >= '0' && (*text)[0] <= '9';
  if (!digits_only || error != std::errc{} || stop != end) return fail(std::string(not_numeric));
  return id;
}

// nlohmann's conversions wrap negative and oversized numbers silently; ids must not.
std::uint32_t callback_id(const json& value, std::string_view member) {
  // is_number_unsigned is false for negatives and floats. So -1, 1.5 and 4294967296 are all
  // rejected rather than wrapped.
  if (!value.is_number_unsigned() ||
      value.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
    throw std::invalid_argument("invalid value for `" + std::string(member) +
                                "`: expected an unsigned 32-bit integer");
  }
  return value.get<std::uint32_t>();
}

void read_options(const json& options, CommandRequest& request) {
  // A null options value is treated as absent.
  if (options.is_null()) return;
  if (!options.is_object()) {
    throw std::invalid_argument("invalid type for `options`: expected an object, found " +
                                std::string(options.type_name()));
  }
  if (auto headers = options.find("headers"); headers != options.end() && !headers->is_null()) {
    // get<object_t> throws if headers is not an object, and get<std::string> throws for a
    // non-string value. Both are json exceptions that parse_posted_call turns into an Error.
    for (const auto& [name, value] : headers->get<json::object_t>()) {
      request.headers.emplace_back(name, value.get<std::string>());
    }
  }
  if (auto blocked = options.find("customProtocolIpcBlocked");
      blocked != options.end() && !blocked->is_null()) {
    // A non-boolean value throws a type_error instead of being coerced.
    request.custom_scheme_blocked = blocked->get<bool>();
  }
}

}  // namespace

// Tab is allowed. An empty value counts as text.
bool is_header_text(std::string_view value) {
  for (char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    // Visible means 0x21-0x7E: a space is not, so a value with one is not a string.
    if (byte != '\t' && (byte < 0x21 || byte > 0x7e)) return false;
  }
  return true;
}

Result<CommandRequest> parse_scheme_request(const SchemeRequest& request) {
  CommandRequest call;
  // An address that does not parse leaves the command empty, and parsing carries on.
  if (const auto address = url::parse(request.url)) {
    std::string_view path = address->pathname();
    if (path.starts_with('/')) path.remove_prefix(1);
    // The path's leading slash is dropped before percent-decoding, so /a%2Fb gives a/b.
    call.command = url::percent_decode(path);
  }

  // The body is read before any header, so a body error is reported ahead of a missing header.
  auto body = read_body(request);
  if (!body) return std::unexpected(body.error());
  call.body = std::move(*body);

  const auto key =
      text_header(request.headers, {"Host-Invoke-Key", "missing Host-Invoke-Key header",
                                    "Host invoke key header value must be a string"});
  if (!key) return std::unexpected(key.error());
  call.invoke_key = *key;

  const auto origin = text_header(
      request.headers, {"Origin", "missing Origin header", "Origin header value must be a string"});
  if (!origin) return std::unexpected(origin.error());
  auto origin_address = url::parse(*origin);
  // The Origin must parse as a URL, unlike the request address, whose failure is tolerated.
  if (!origin_address) return fail("Origin header is not a valid URL");
  call.origin = std::move(*origin_address);

  const auto callback = id_header(request.headers,
                                  {"Host-Callback", "missing Host-Callback header",
                                   "Host callback header value must be a string"},
                                  "Host callback header value must be a numeric string");
  if (!callback) return std::unexpected(callback.error());
  call.callback = *callback;

  const auto error = id_header(
      request.headers,
      {"Host-Error", "missing Host-Error header", "Host error header value must be a string"},
      "Host error header value must be a numeric string");
  if (!error) return std::unexpected(error.error());
  call.error = *error;

  // Every header is kept, including the ones already read above.
  call.headers = request.headers;
  return call;
}

Result<CommandRequest> parse_posted_call(std::string_view text) {
  try {
    const json value = json::parse(text);
    CommandRequest call;
    // The array order is command, callback, error, payload, options, invoke key.
    if (value.is_array()) {
      if (value.size() != 6) {
        throw std::invalid_argument("invalid length " + std::to_string(value.size()) +
                                    ", expected an array of 6 values");
      }
      call.command = value[0].get<std::string>();
      call.callback = callback_id(value[1], "callback");
      call.error = callback_id(value[2], "error");
      // The payload is kept as JSON whatever its type; posted calls never carry Bytes.
      call.body = value[3];
      read_options(value[4], call);
      call.invoke_key = value[5].get<std::string>();
    } else if (value.is_object()) {
      call.command = value.at("cmd").get<std::string>();
      call.callback = callback_id(value.at("callback"), "callback");
      call.error = callback_id(value.at("error"), "error");
      call.body = value.at("payload");
      // Options are optional here. Every member read through at() is required: a missing one
      // throws out_of_range, which is a json::exception.
      if (auto options = value.find("options"); options != value.end())
        read_options(*options, call);
      call.invoke_key = value.at("__HOST_INVOKE_KEY__").get<std::string>();
    } else {
      throw std::invalid_argument("invalid type: " + std::string(value.type_name()) +
                                  ", expected a call object or array");
    }
    return call;
  } catch (const json::exception& e) {
    // Both kinds of exception become an Error carrying their own message, which is the error's
    // text for the caller.
    return fail(e.what());
  } catch (const std::invalid_argument& e) {
    return fail(e.what());
  }
}

}  // namespace moorhaven::bridge

/*
 * Tests the two ways a host call is read. parse_scheme_request turns a SchemeRequest (method, URL,
 * header list, body) into a call with command, body, invoke key, origin and the callback and error
 * ids. parse_posted_call reads the same fields from JSON text in object or array form. Each case
 * starts from valid_request and changes one header or the body, so a failure points at that one
 * part. Error cases compare whole messages, including the JSON library's exception text, so they
 * pin both the wording and the order in which problems are found.
 */
#include "bridge/request.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace moorhaven::bridge {
namespace {

using nlohmann::json;

// A request that parses cleanly. The command is the percent-encoded URL path, which
// ReadsAValidCall expects back as "plugin:opener|open_url". Host-Error is 4294967295, the largest
// unsigned 32-bit value, so the good path already covers the top of the id range.
SchemeRequest valid_request() {
  return {"POST",
          "http://hostcall.localhost/plugin%3Aopener%7Copen_url",
          {{"Content-Type", "application/json"},
           {"Host-Invoke-Key", "key"},
           {"Origin", "https://site.example"},
           {"Host-Callback", "12"},
           {"Host-Error", "4294967295"}},
          R"({"url":"https://x.example"})"};
}

// Drops every header with this exact name, then appends the new value at the end of the list;
// nullopt leaves the header absent. A changed header therefore always ends up last in the list.
void set_header(SchemeRequest& request, std::string_view name, std::optional<std::string> value) {
  // The compare is case-sensitive, so this only replaces headers spelled like valid_request spells
  // them.
  std::erase_if(request.headers, [&](const auto& header) { return header.first == name; });
  if (value) request.headers.emplace_back(name, *value);
}

TEST(SchemeRequest, ReadsAValidCall) {
  auto call = parse_scheme_request(valid_request());
  // The error message is streamed so a failed parse shows its reason.
  ASSERT_TRUE(call) << call.error().message;
  EXPECT_EQ(call->command, "plugin:opener|open_url");
  EXPECT_EQ(std::get<json>(call->body), json({{"url", "https://x.example"}}));
  EXPECT_EQ(call->invoke_key, "key");
  EXPECT_EQ(call->origin->href(), "https://site.example/");
  EXPECT_EQ(call->callback, 12u);
  EXPECT_EQ(call->error, 4294967295u);
  EXPECT_FALSE(call->custom_scheme_blocked);
}

// A JSON media type is matched without case, and its parameters are allowed only when each is well
// formed; then the body is parsed as JSON. Any other or malformed type leaves the body as raw
// Bytes. An empty body under JSON reads as an empty object, not as a parse error.
TEST(SchemeRequest, BodyFollowsTheContentType) {
  struct Case {
    std::optional<std::string> content_type;
    std::string body;
    CommandBody expected;
  };
  const Case cases[] = {
      {"application/json", "", json::object()},
      {"application/json;charset=utf-8", "[1,2]", json::array({1, 2})},
      // A space is not visible ASCII: such a value is no string, so the body is bytes.
      {"application/json; charset=utf-8", "[1,2]", Bytes{"[1,2]"}},
      {"Application/JSON", "null", json(nullptr)},
      {"application/octet-stream", std::string("\x01\x00\xff", 3),
       Bytes{std::string("\x01\x00\xff", 3)}},
      {std::nullopt, "raw", Bytes{"raw"}},
      {"not a media type", "raw", Bytes{"raw"}},
      {"application/json\x01", "raw", Bytes{"raw"}},
      {"application/json; charset", "raw", Bytes{"raw"}},
      // A quoted value may hold separators and escaped quotes; an open quote is no value.
      {"application/json;charset=\"utf-8\"", "[1,2]", json::array({1, 2})},
      {"application/json;x=\"a;\\\";b\"", "[1,2]", json::array({1, 2})},
      {"application/json;x=\"a", "raw", Bytes{"raw"}},
      {"application/json;=x", "raw", Bytes{"raw"}},
      {"application/json;x=", "raw", Bytes{"raw"}},
      {"application/json;x=1", "[1,2]", json::array({1, 2})},
      // A tab is header text, where a space is not.
      {"application/json;\tcharset=utf-8", "[1,2]", json::array({1, 2})},
  };
  for (const auto& c : cases) {
    auto request = valid_request();
    // Passing nullopt removes Content-Type entirely, which also gives raw bytes.
    set_header(request, "Content-Type", c.content_type);
    request.body = c.body;
    auto call = parse_scheme_request(request);
    ASSERT_TRUE(call) << call.error().message;
    // The content type is streamed because nothing else tells the cases apart in a failure.
    EXPECT_EQ(call->body, c.expected) << c.content_type.value_or("(none)");
  }
}

// Each change breaks an otherwise valid request, and exactly one message is expected: the first
// problem found. Bytes outside visible ASCII (a high byte, a newline, a space) give "must be a
// string", while a sign, a letter or a value above 4294967295 gives "must be a numeric string".
TEST(SchemeRequest, StopsAtTheFirstProblemWithItsMessage) {
  struct Case {
    std::function<void(SchemeRequest&)> change;
    std::string_view message;
  };
  const Case cases[] = {
      {[](auto& r) { r.body = "{nope"; },
       "[json.exception.parse_error.101] parse error at line 1, "
       "column 3: syntax error while parsing object key - invalid "
       "literal; last read: '{no'; expected string literal"},
      {[](auto& r) { set_header(r, "Content-Type", "text/plain"); },
       "content type text/plain is not implemented"},
      {[](auto& r) { set_header(r, "Content-Type", "*/*"); }, "unknown content type"},
      // The body is judged before any header.
      {[](auto& r) {
         // Under text/html the broken body is never parsed, and the missing key, origin and id
         // headers go unreported, because the content type is rejected first.
         r.body = "{nope";
         r.headers.clear();
         set_header(r, "Content-Type", "text/html");
       },
       "content type text/html is not implemented"},
      {[](auto& r) { set_header(r, "Host-Invoke-Key", std::nullopt); },
       "missing Host-Invoke-Key header"},
      {[](auto& r) { set_header(r, "Host-Invoke-Key", "k\xc3\xa9y"); },
       "Host invoke key header value must be a string"},
      {[](auto& r) { set_header(r, "Origin", std::nullopt); }, "missing Origin header"},
      {[](auto& r) { set_header(r, "Origin", "https://\x7fsite"); },
       "Origin header value must be a string"},
      {[](auto& r) { set_header(r, "Origin", "null"); }, "Origin header is not a valid URL"},
      {[](auto& r) { set_header(r, "Host-Callback", std::nullopt); },
       "missing Host-Callback header"},
      {[](auto& r) { set_header(r, "Host-Callback", "1\n"); },
       "Host callback header value must be a string"},
      {[](auto& r) { set_header(r, "Host-Callback", "abc"); },
       "Host callback header value must be a numeric string"},
      {[](auto& r) { set_header(r, "Host-Callback", "-1"); },
       "Host callback header value must be a numeric string"},
      {[](auto& r) { set_header(r, "Host-Callback", "4294967296"); },
       "Host callback header value must be a numeric string"},
      {[](auto& r) { set_header(r, "Host-Error", std::nullopt); }, "missing Host-Error header"},
      {[](auto& r) { set_header(r, "Host-Error", "\x80"); },
       "Host error header value must be a string"},
      {[](auto& r) { set_header(r, "Host-Error", "+1"); },
       "Host error header value must be a numeric string"},
      {[](auto& r) { set_header(r, "Host-Error", " 1"); },
       "Host error header value must be a string"},
      {[](auto& r) { set_header(r, "Host-Invoke-Key", "two words"); },
       "Host invoke key header value must be a string"},
      // Headers are checked in order: the key before the origin before the ids.
      {[](auto& r) {
         // Host-Error holds no number and Origin is no URL, yet neither of those messages appears.
         r.headers = {{"Host-Error", "x"}, {"Origin", "null"}};
       },
       "missing Host-Invoke-Key header"},
  };
  for (const auto& c : cases) {
    auto request = valid_request();
    c.change(request);
    auto call = parse_scheme_request(request);
    // The expected message is streamed so the failing case can be identified.
    ASSERT_FALSE(call) << c.message;
    EXPECT_EQ(call.error().message, c.message);
  }
}

// Lower-casing every header name must still parse, so names are looked up without regard to case.
TEST(SchemeRequest, HeaderNamesIgnoreCase) {
  auto request = valid_request();
  for (auto& [name, value] : request.headers) {
    // The cast to unsigned char keeps std::tolower away from negative values, which it does not
    // accept.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  EXPECT_TRUE(parse_scheme_request(request));
}

// The array form carries six values in the order cmd, callback, error, payload, options, invoke
// key. Both forms must give identical calls, with options.headers becoming the call's headers.
TEST(PostedCall, ReadsObjectAndArrayForms) {
  const struct {
    std::string_view text;
    std::uint32_t error;
  } cases[] = {
      {R"({"cmd":"plugin:a|b","callback":1,"error":2,"payload":{"k":[1]},
          "options":{"headers":{"X-A":"v"},"customProtocolIpcBlocked":true},"__HOST_INVOKE_KEY__":"key"})",
       2},
      {R"(["plugin:a|b",1,2,{"k":[1]},{"headers":{"X-A":"v"},"customProtocolIpcBlocked":true},"key"])",
       2},
      // The largest id there is.
      {R"(["plugin:a|b",1,4294967295,{"k":[1]},{"headers":{"X-A":"v"},"customProtocolIpcBlocked":true},"key"])",
       4294967295},
  };
  for (const auto& [text, error] : cases) {
    auto call = parse_posted_call(text);
    ASSERT_TRUE(call) << call.error().message;
    EXPECT_EQ(call->command, "plugin:a|b");
    EXPECT_EQ(call->callback, 1u);
    EXPECT_EQ(call->error, error);
    EXPECT_EQ(std::get<json>(call->body), json::parse(R"({"k":[1]})"));
    EXPECT_EQ(call->headers, (Headers{{"X-A", "v"}}));
    EXPECT_TRUE(call->custom_scheme_blocked);
    EXPECT_EQ(call->invoke_key, "key");
  }
  // In object form options may be left out, and custom_scheme_blocked is then false.
  auto without_options = parse_posted_call(
      R"({"cmd":"c","callback":0,"error":0,"payload":null,"__HOST_INVOKE_KEY__":"k"})");
  ASSERT_TRUE(without_options);
  EXPECT_FALSE(without_options->custom_scheme_blocked);
}

// Missing keys and wrong types report nlohmann json's own exception text. Ids outside
// 0..4294967295 (-1, 4294967296) get a message naming the field. An array must hold exactly 6
// values, and a JSON scalar is rejected by its type.
TEST(PostedCall, DescribesWhatIsWrong) {
  struct Case {
    std::string_view text;
    std::string_view description;
  };
  const Case cases[] = {
      {R"({"cmd":"c","callback":1,"error":2,"payload":{}})",
       "[json.exception.out_of_range.403] key '__HOST_INVOKE_KEY__' not found"},
      {R"({"cmd":7,"callback":1,"error":2,"payload":{},"__HOST_INVOKE_KEY__":"k"})",
       "[json.exception.type_error.302] type must be string, but is number"},
      {R"({"cmd":"c","callback":-1,"error":2,"payload":{},"__HOST_INVOKE_KEY__":"k"})",
       "invalid value for `callback`: expected an unsigned 32-bit integer"},
      {R"({"cmd":"c","callback":1,"error":4294967296,"payload":{},"__HOST_INVOKE_KEY__":"k"})",
       "invalid value for `error`: expected an unsigned 32-bit integer"},
      {R"(["c",1,2,{},null])", "invalid length 5, expected an array of 6 values"},
      {R"("just text")", "invalid type: string, expected a call object or array"},
      {"{",
       "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error while "
       "parsing object key - unexpected end of input; expected string literal"},
  };
  for (const auto& c : cases) {
    auto call = parse_posted_call(c.text);
    ASSERT_FALSE(call) << c.text;
    EXPECT_EQ(call.error().message, c.description);
  }
}

}  // namespace
}  // namespace moorhaven::bridge

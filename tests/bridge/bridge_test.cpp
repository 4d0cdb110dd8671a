/*
 * Tests the bridge's two ways in: the custom-scheme handler, which answers HTTP-like requests
 * through a callback, and the message handler, which answers posted messages with scripts
 * evaluated in a fake web view. The fixture builds one bridge with a "test" and an "opener"
 * extension and permission tables that grant only the listed commands. `send` waits up to two
 * seconds for the scheme answer, and `post` counts the scripts already evaluated and returns the
 * next one. The tests check refusal texts, key checks, reply encodings, the channel for kept
 * replies, and that no reply breaks out of its script literal.
 */
#include "bridge/bridge.hpp"

#include <gtest/gtest.h>

#include <future>

#include "bridge/reply.hpp"
#include "fake_web_view.hpp"

namespace moorhaven {
namespace {

using nlohmann::json;
using testing::FakeWebView;

// The invoke key the bridge is built with. Every helper request and message carries it, and one
// test changes a single character of it to check rejection.
constexpr std::string_view k_key = "0123456789abcdefghij";
// The remote origin the tables grant through the `site.example` pattern; `k_local` is one of the
// bridge's own origins, granted by the local rule.
constexpr std::string_view k_site = "https://site.example";
constexpr std::string_view k_local = "http://hostapp.localhost";

// Everything a dispatcher test needs: a bridge with a granted test extension, the
// opener (recording what it would open), and one web view.
class BridgeTest : public ::testing::Test {
 protected:
  // Passes the key, the extensions and tables built below, and the two origins the bridge counts
  // as its own. `extensions()` captures `this`, which is fine because `opened_` and `view_` are
  // declared, and so initialised, before `bridge_`.
  BridgeTest()
      : bridge_(std::string(k_key), extensions(), tables(),
                {"http://hostapp.localhost", "http://hostcall.localhost"}) {}

  std::vector<Extension> extensions() {
    Extension test;
    test.name = "test";
    // Echo answers in the form it was given: raw bytes for a bytes body, otherwise the JSON body.
    // This lets one command cover both content types.
    test.commands["echo"] = [](Invocation call) {
      if (const auto* bytes = std::get_if<Bytes>(&call.body()))
        return call.resolve_bytes(bytes->data);
      call.resolve(std::get<json>(call.body()));
    };
    test.commands["value"] = [](Invocation call) {
      // A missing or wrongly typed "value" argument rejects with the bridge's own error text,
      // which the refusal test compares word for word.
      auto value = call.arg<json>("value");
      if (!value) return call.reject(value.error());
      call.resolve(*value);
    };
    test.commands["bytes"] = [](Invocation call) {
      // Three bytes (0, 127, 255), which a blocked message reply spells as `new
      // Uint8Array([0,127,255]).buffer`.
      call.resolve_bytes(std::string("\x00\x7f\xff", 3));
    };
    test.commands["fail"] = [](Invocation call) { call.reject(json{{"why", "because"}}); };
    // Never resolves or rejects, so the bridge itself must report "ended without a reply".
    test.commands["silent"] = [](Invocation) {};
    test.commands["header"] = [](Invocation call) {
      call.resolve(std::string(call.header("x-probe").value_or("none")));
    };
    Extension opener;
    opener.name = "opener";
    // Only records that it ran. Its command appears in no table, so every test expects `opened_`
    // to stay false.
    opener.commands["open_url"] = [this](Invocation call) {
      opened_ = true;
      call.resolve(nullptr);
    };
    return {std::move(test), std::move(opener)};
  }

  static PermissionTables tables() {
    PermissionTables tables;
    // Every listed command gets the same two grants. "ghost" entries are granted but do not exist,
    // so they get past the permission check and fail at lookup with "not found". Commands left out
    // of the list, such as the opener's and the window's, are refused by the ACL.
    const std::vector<CommandGrant> grants{
        {LocalRule{}, {"*"}, {}, std::nullopt},
        {RemoteRule{*url::UrlPattern::parse("https://site.example/*")},
         {"main"},
         {},
         std::nullopt}};
    for (const char* command :
         {"plugin:test|echo", "plugin:test|value", "plugin:test|bytes", "plugin:test|fail",
          "plugin:test|silent", "plugin:test|header", "plugin:test|ghost", "plugin:ghost|run"}) {
      tables.allowed[command] = grants;
    }
    return tables;
  }

  // Percent-encodes only ':' and '|', so "plugin:test|echo" becomes the path
  // "plugin%3Atest%7Cecho". The header order is relied on: index 1 is the invoke key, and
  // Host-Error comes last so that `pop_back` removes it.
  static SchemeRequest request(std::string_view command, std::string body,
                               std::string_view origin = k_site,
                               std::string_view content_type = "application/json") {
    std::string path;
    for (char c : command) {
      if (c == ':' || c == '|') {
        path += c == ':' ? "%3A" : "%7C";
      } else {
        path += c;
      }
    }
    return {"POST",
            "http://hostcall.localhost/" + path,
            {{"Content-Type", std::string(content_type)},
             {"Host-Invoke-Key", std::string(k_key)},
             {"Origin", std::string(origin)},
             {"Host-Callback", "1"},
             {"Host-Error", "2"}},
            std::move(body)};
  }

  SchemeResponse send(SchemeRequest request) {
    // The promise is shared because the bridge may answer later, from another thread, after this
    // frame has moved on to waiting.
    auto promise = std::make_shared<std::promise<SchemeResponse>>();
    auto answer = promise->get_future();
    bridge_.scheme_handler()(view_, std::move(request), [promise](SchemeResponse response) {
      promise->set_value(std::move(response));
    });
    // On a timeout the test fails and gets an empty response, so the comparisons that follow fail
    // too instead of blocking forever.
    if (answer.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
      ADD_FAILURE() << "no answer";
      return {};
    }
    return answer.get();
  }

  // Posts a call and returns the first script the host evaluates in reply.
  std::string post(const json& call, std::string_view page = "https://site.example/page") {
    return post_text(call.dump(), page);
  }
  std::string post_text(std::string text, std::string_view page = "https://site.example/page") {
    // Counting first makes the returned script the reply to this message, not one left over from
    // an earlier call in the same test.
    const std::size_t before = view_->wait_for(0).size();
    bridge_.message_handler()(view_, PostedMessage{std::move(text), "", std::string(page)});
    auto scripts = view_->wait_for(before + 1);
    if (scripts.size() <= before) {
      ADD_FAILURE() << "no script";
      return {};
    }
    return scripts[before];
  }

  // Callback id 1 and error id 2 mean a success shows up as `runCallback(1, …)` and a rejection as
  // `runCallback(2, …)`. `blocked` sets `customProtocolIpcBlocked`, which decides between an
  // inline reply and a channel fetch.
  static json posted(std::string_view command, json payload, bool blocked = false,
                     std::string_view key = k_key) {
    return {{"cmd", command},
            {"callback", 1},
            {"error", 2},
            {"payload", std::move(payload)},
            {"options", {{"customProtocolIpcBlocked", blocked}}},
            {"__HOST_INVOKE_KEY__", key}};
  }

  // The match is exact and case-sensitive. "(absent)" gives a readable value in a failed
  // comparison.
  static std::string header(const SchemeResponse& response, std::string_view name) {
    for (const auto& [key, value] : response.headers) {
      if (key == name) return value;
    }
    return "(absent)";
  }

  // Atomic because extension commands may run on the bridge's task threads.
  std::atomic<bool> opened_ = false;
  std::shared_ptr<FakeWebView> view_ = std::make_shared<FakeWebView>();
  Bridge bridge_;
};

// The argument of "window.__HOST_INTERNALS__.runCallback(ID, ARG)" read back as one JSON
// value: if anything in ARG broke out of its literal, this parse fails.
json callback_argument(std::string_view script, std::uint32_t id) {
  // Strips the prefix and the closing parenthesis and parses the rest as one JSON value. After
  // recording a shape mismatch it returns null, so the caller's comparison fails as well.
  const std::string prefix = "window.__HOST_INTERNALS__.runCallback(" + std::to_string(id) + ", ";
  EXPECT_TRUE(script.starts_with(prefix)) << script;
  EXPECT_TRUE(script.ends_with(")")) << script;
  if (!script.starts_with(prefix) || !script.ends_with(")")) return nullptr;
  return json::parse(script.substr(prefix.size(), script.size() - prefix.size() - 1));
}

// Preflight, wrong method and a missing Host-Error header each get a plain answer, and all three
// carry the same CORS headers.
TEST_F(BridgeTest, EndpointAnswersOtherMethodsAndBadRequests) {
  auto preflight = send({"OPTIONS", "http://hostcall.localhost/x", {}, ""});
  EXPECT_EQ(preflight.status, 200);
  EXPECT_EQ(header(preflight, "Access-Control-Allow-Headers"), "*");
  EXPECT_EQ(preflight.body, "");

  auto get = send({"GET", "http://hostcall.localhost/x", {}, ""});
  EXPECT_EQ(get.status, 405);
  EXPECT_EQ(get.body, "only POST and OPTIONS are allowed");
  EXPECT_EQ(header(get, "Content-Type"), "text/plain");

  auto bad = request("plugin:test|echo", "{}");
  bad.headers.pop_back();
  auto missing = send(bad);
  EXPECT_EQ(missing.status, 500);
  EXPECT_EQ(missing.body, "missing Host-Error header");

  for (const auto& response : {preflight, get, missing}) {
    EXPECT_EQ(header(response, "Access-Control-Allow-Origin"), "*");
    EXPECT_EQ(header(response, "Access-Control-Expose-Headers"), "Host-Response");
  }

  auto gone = std::make_shared<FakeWebView>();
  std::weak_ptr<WebView> weak = gone;
  gone.reset();
  std::optional<SchemeResponse> answer;
  // The view is already gone, so the 500 comes before the handler returns; `answer` is checked
  // right after the call.
  bridge_.scheme_handler()(weak, request("plugin:test|echo", "{}"),
                           [&](SchemeResponse response) { answer = std::move(response); });
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 500);
  EXPECT_EQ(answer->body, "failed to acquire webview reference");
  // A message from a view that has closed meanwhile is dropped: nothing runs, nothing
  // is answered.
  bridge_.message_handler()(
      weak, {posted("plugin:test|echo", json::object()).dump(), "", "https://site.example/page"});
}

TEST_F(BridgeTest, RefusesAndRejectsWithTheStatedTexts) {
  struct Case {
    std::string_view command;
    std::string_view origin;
    std::string_view message;
  };
  // Each case goes through both ways in. "greet" from the local origin passes the ACL and fails at
  // lookup, while from the site or another port it is refused. "plugin:ghost|run" names a missing
  // extension, "plugin:test|ghost" a missing command.
  const Case cases[] = {
      {"plugin:opener|open_url", k_site, "Command plugin:opener|open_url not allowed by ACL"},
      {"plugin:opener|open_url", k_local, "Command plugin:opener|open_url not allowed by ACL"},
      {"plugin:opener|nope", k_site, "Command plugin:opener|nope not allowed by ACL"},
      {"plugin:window|internal_toggle_maximize", k_site,
       "Command plugin:window|internal_toggle_maximize not allowed by ACL"},
      {"plugin:test|echo", "https://elsewhere.example",
       "Command plugin:test|echo not allowed by ACL"},
      {"greet", k_site, "Command greet not allowed by ACL"},
      {"greet", k_local, "Command greet not found"},
      // Another port on the local host is another origin, not ours.
      {"greet", "http://hostapp.localhost:8080", "Command greet not allowed by ACL"},
      {"plugin:ghost|run", k_site, "plugin ghost not found"},
      {"plugin:test|ghost", k_site, "Command ghost not found"},
      {"plugin:test|value", k_site,
       "invalid args `value` for command `value`: command value missing required key value"},
      {"plugin:test|silent", k_site, "Command silent ended without a reply"},
  };
  for (const auto& c : cases) {
    auto response = send(request(c.command, "{}", c.origin));
    // Refusals over the scheme still carry status 200, with Host-Response "error" and the message
    // as a JSON string body.
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(header(response, "Host-Response"), "error") << c.command;
    EXPECT_EQ(header(response, "Content-Type"), "application/json");
    EXPECT_EQ(response.body, json(c.message).dump()) << c.command;

    auto script = post(posted(c.command, json::object()), std::string(c.origin) + "/page");
    EXPECT_EQ(callback_argument(script, 2), c.message);
  }
  // A sandboxed local frame has an opaque origin: it is not one of ours.
  bridge_.message_handler()(view_,
                            {posted("greet", {}).dump(), "null", "http://hostapp.localhost/"});
  // Every case added one script, so the script at position `size(cases) + 1` is the reply to this
  // message.
  EXPECT_EQ(callback_argument(view_->wait_for(std::size(cases) + 1).back(), 2),
            "Command greet not allowed by ACL");

  // A bytes body for a command that reads a JSON key is rejected with its own text.
  auto bytes = send(request("plugin:test|value", "x", k_site, "application/octet-stream"));
  EXPECT_EQ(bytes.body, json("invalid args `value` for command `value`: command value expected a "
                             "value for key value but the IPC call used a bytes payload")
                            .dump());
  EXPECT_FALSE(opened_);
}

TEST_F(BridgeTest, DropsCallsWithAWrongKeySilently) {
  ::testing::internal::CaptureStderr();
  auto scheme = request("plugin:test|echo", "{}");
  // Index 1 is Host-Invoke-Key; only the case of its last character differs from the real key.
  scheme.headers[1].second = "0123456789abcdefghiJ";
  bool answered = false;
  bridge_.scheme_handler()(view_, scheme, [&](SchemeResponse) { answered = true; });
  bridge_.message_handler()(
      view_, {posted("plugin:test|echo", {}, true, "wrong").dump(), "", "https://site.example/"});
  const std::string diagnostics = ::testing::internal::GetCapturedStderr();

  // A wrong key gets no answer and no script, only one stderr line per call, and neither the real
  // key nor the wrong one is printed.
  EXPECT_FALSE(answered);
  EXPECT_TRUE(view_->wait_for(0).empty());
  EXPECT_NE(diagnostics.find("wrong invoke key"), std::string::npos);
  EXPECT_EQ(std::count(diagnostics.begin(), diagnostics.end(), '\n'), 2);
  EXPECT_EQ(diagnostics.find(k_key), std::string::npos);
  EXPECT_EQ(diagnostics.find("0123456789abcdefghiJ"), std::string::npos);
}

TEST_F(BridgeTest, RoundTripsOverTheCustomScheme) {
  auto json_reply = send(request("plugin:test|echo", R"({"a":"b"})", k_local));
  EXPECT_EQ(header(json_reply, "Host-Response"), "ok");
  EXPECT_EQ(header(json_reply, "Content-Type"), "application/json");
  EXPECT_EQ(json_reply.body, R"({"a":"b"})");

  // An empty body counts as an empty JSON object.
  auto empty = send(request("plugin:test|echo", ""));
  EXPECT_EQ(empty.body, "{}");

  auto raw = send(
      request("plugin:test|echo", std::string("\x00\x01", 2), k_site, "application/octet-stream"));
  EXPECT_EQ(header(raw, "Content-Type"), "application/octet-stream");
  EXPECT_EQ(raw.body, std::string("\x00\x01", 2));

  auto failed = send(request("plugin:test|fail", "{}"));
  EXPECT_EQ(header(failed, "Host-Response"), "error");
  EXPECT_EQ(failed.body, R"({"why":"because"})");

  auto probe = request("plugin:test|header", "{}");
  // The command asks for "x-probe" while the request sends "X-Probe", so header lookup ignores
  // case.
  probe.headers.emplace_back("X-Probe", "seen");
  EXPECT_EQ(send(probe).body, R"("seen")");
}

TEST_F(BridgeTest, MessageRepliesInlineOrThroughTheChannel) {
  EXPECT_EQ(post(posted("plugin:test|echo", "text")),
            R"(window.__HOST_INTERNALS__.runCallback(1, "text"))");
  EXPECT_EQ(post(posted("plugin:test|fail", {})),
            R"(window.__HOST_INTERNALS__.runCallback(2, {"why":"because"}))");
  EXPECT_EQ(post(posted("plugin:test|bytes", {}, true)),
            "window.__HOST_INTERNALS__.runCallback(1, new Uint8Array([0,127,255]).buffer)");
  // An unblocked bytes reply is not inlined: the page gets a script that fetches it through the
  // channel command.
  EXPECT_TRUE(
      post(posted("plugin:test|bytes", {}))
          .starts_with(R"(window.__HOST_INTERNALS__.invoke("plugin:__HOST_CHANNEL__|fetch")"));

  // Unblocked object replies wait on the host until the page fetches them, once, from
  // the web view they were made for.
  const std::string fetch = post(posted("plugin:test|echo", {{"a", 1}}));
  const std::string marker = R"("Host-Channel-Id": ")";
  const auto at = fetch.find(marker);
  ASSERT_NE(at, std::string::npos) << fetch;
  EXPECT_TRUE(fetch.starts_with(
      R"(window.__HOST_INTERNALS__.invoke("plugin:__HOST_CHANNEL__|fetch", null, )"))
      << fetch;
  EXPECT_NE(fetch.find("runCallback(1, value)"), std::string::npos);
  EXPECT_NE(fetch.find("runCallback(2, reason)"), std::string::npos);
  // The channel id is the 32 characters after the marker.
  const std::string id = fetch.substr(at + marker.size(), 32);

  auto fetch_request = [&] {
    // The origin is not granted, yet the fetch succeeds, so channel fetches are not checked
    // against the tables. They are tied to the web view instead.
    auto r = request("plugin:__HOST_CHANNEL__|fetch", "null", "https://not-granted.example");
    r.headers.emplace_back("Host-Channel-Id", id);
    return r;
  };
  // Another web view does not get it.
  auto other = std::make_shared<FakeWebView>();
  std::optional<SchemeResponse> stolen;
  bridge_.scheme_handler()(other, fetch_request(),
                           [&](SchemeResponse r) { stolen = std::move(r); });
  ASSERT_TRUE(stolen);
  EXPECT_EQ(header(*stolen, "Host-Response"), "error");

  auto fetched = send(fetch_request());
  EXPECT_EQ(header(fetched, "Host-Response"), "ok");
  EXPECT_EQ(fetched.body, R"({"a":1})");
  // Kept data is handed out once; a second fetch gets the not-found error.
  EXPECT_EQ(send(fetch_request()).body, R"("channel data not found")");

  // A fetch posted on the channel itself is answered inline, never kept again.
  const std::string kept = post(posted("plugin:test|echo", {{"b", 2}}));
  json fetch_call = posted("plugin:__HOST_CHANNEL__|fetch", nullptr);
  fetch_call["options"]["headers"] = {
      {"Host-Channel-Id", kept.substr(kept.find(marker) + marker.size(), 32)}};
  EXPECT_EQ(post(fetch_call), R"(window.__HOST_INTERNALS__.runCallback(1, {"b":2}))");
}

TEST_F(BridgeTest, LargeBlockedRepliesGoThroughJsonParse) {
  // The 12 characters of `{"value":""}`. `big(n)` pads the inner object so that it dumps to
  // exactly n bytes: at 10240 it is inlined as a literal, at 10241 it goes through JSON.parse.
  constexpr std::size_t k_frame = std::string_view(R"({"value":""})").size();
  auto big = [&](std::size_t size) {
    return post(posted("plugin:test|value",
                       {{"value", {{"value", std::string(size - k_frame, 'x')}}}}, true));
  };
  const std::string at_limit = big(10240);
  EXPECT_EQ(callback_argument(at_limit, 1)["value"].get<std::string>().size(), 10240 - k_frame);
  EXPECT_TRUE(big(10241).starts_with("window.__HOST_INTERNALS__.runCallback(1, JSON.parse('{"));

  // Strings never go through JSON.parse, whatever their length.
  const std::string long_text(20000, 'y');
  EXPECT_EQ(callback_argument(post(posted("plugin:test|value", {{"value", long_text}}, true)), 1),
            long_text);

  // Quotes and backslashes inside the single-quoted literal are escaped.
  const std::string tricky = std::string(10300, 'z') + R"(it's a \ "quote" '); alert(1); (')";
  const std::string script =
      post(posted("plugin:test|value", {{"value", json::array({tricky})}}, true));
  std::string expected_literal;
  // Expects a backslash before every backslash and single quote of the dump, so nothing ends the
  // single-quoted literal early.
  for (char c : json::array({tricky}).dump()) {
    if (c == '\\' || c == '\'') expected_literal += '\\';
    expected_literal += c;
  }
  EXPECT_EQ(script,
            "window.__HOST_INTERNALS__.runCallback(1, JSON.parse('" + expected_literal + "'))");
}

TEST_F(BridgeTest, CraftedMessagesCannotBreakOutOfTheirLiterals) {
  const std::string hostile = R"(plugin:x|y"); alert(1); ("\u2028</script>)";
  // The hostile command name is echoed in the error text. The argument still parses as one JSON
  // string, so nothing broke out of it.
  EXPECT_EQ(callback_argument(post(posted(hostile, {})), 2),
            "Command " + hostile + " not allowed by ACL");

  // An unparsable message is described in exactly one string argument.
  const std::string script = post({{"cmd", R"("); alert(1); //)"}});
  ASSERT_TRUE(script.starts_with("console.error(") && script.ends_with(")")) << script;
  // 14 is the length of "console.error(". The argument that follows must be a single JSON string.
  const json argument = json::parse(script.substr(14, script.size() - 15));
  EXPECT_EQ(argument, "JSON error: [json.exception.out_of_range.403] key 'callback' not found");

  // Truncated, unterminated JSON is still described by a single string argument.
  const std::string raw = post_text(R"({"cmd":"\"');alert(1)//)");
  EXPECT_TRUE(json::parse(raw.substr(14, raw.size() - 15)).is_string()) << raw;
}

}  // namespace
}  // namespace moorhaven

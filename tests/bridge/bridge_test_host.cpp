// The real host side of the bridge behind a line protocol, so that browser tests can
// route the two local origins to it. One JSON object per line in each direction:
//
//   in:  {"id":N,"type":"scheme","method":"POST","url":"…","headers":{…},"body_base64":"…"}
//   out: {"id":N,"type":"response","status":S,"headers":{…},"body_base64":"…"}
//   in:  {"id":N,"type":"message","body":"…","origin":"…","url":"…"}
//   out: zero or more {"type":"eval","script":"…"}, whenever a reply is ready
//   in:  {"id":N,"type":"content","url":"http://hostapp.localhost/…","origin":"…"}
//   out: {"id":N,"type":"response",…} from the local content handler
//   out: {"type":"shell_open","target":"…"} when an opener command reaches the system
//
// Arguments: --key KEY, --grant-test-commands, --remote-pattern PATTERN,
// --local-origins a,b (default http://hostapp.localhost,http://hostcall.localhost).
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/bridge.hpp"
#include "context/content_server.hpp"
#include "context/content_table.hpp"
#include "fake_web_view.hpp"
#include "opener/opener.hpp"

namespace {

using nlohmann::json;
using namespace moorhaven;

// Serializes whole lines on stdout. Scheme responses are written from the reading thread, while
// eval lines can arrive from the task pool; without the lock, two lines could interleave mid-text.
std::mutex output_mutex;

void emit(const json& line) {
  // Indent -1 dumps compact text with no newlines, so each object stays on one protocol line. The
  // replace handler substitutes invalid UTF-8 instead of throwing. The text is built before the
  // lock is taken, so the lock covers only the write.
  const std::string text = line.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
  std::lock_guard lock(output_mutex);
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Flushes after every line so the reading test sees each object at once rather than when the
  // stdio buffer fills.
  std::fflush(stdout);
}

// A character's position in this string is its 6-bit value. Decoding looks characters up here with
// strchr.
constexpr char k_base64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each full group of three bytes becomes four characters. A tail of one or two bytes is padded
// with zero bits and "=". Example: four input bytes give one group of four characters plus two
// characters and "==", eight in all.
std::string base64_encode(std::string_view bytes) {
  std::string out;
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Each byte is cast to unsigned char before shifting, so bytes of 0x80 and above do not
    // sign-extend into the high bits.
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += {k_base64[v >> 18], k_base64[(v >> 12) & 63], k_base64[(v >> 6) & 63], k_base64[v & 63]};
  }
  // rest is 1 or 2 here. One leftover byte yields two characters and "==". Two leftover bytes
  // yield three characters and one "=".
  if (const std::size_t rest = bytes.size() - i) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += k_base64[v >> 18];
    out += k_base64[(v >> 12) & 63];
    out += rest == 2 ? k_base64[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Decoding is lenient. Any character outside the alphabet, such as whitespace, is skipped rather
// than reported. Bits left over at the end that do not fill a byte are dropped.
std::string base64_decode(std::string_view text) {
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (char c : text) {
    const char* found = std::strchr(k_base64, c);
    // The '\0' test is needed because strchr also finds the string's terminator, which would
    // otherwise be read as value 64.
    if (c == '=' || c == '\0' || !found) continue;
    // Example: "QQ==" reads Q (16), then Q again, giving 16<<6|16 = 1040 with 12 bits pending.
    // That emits (1040>>4)&0xff = 65, the byte 'A', and the last 4 bits are discarded.
    value = (value << 6) | static_cast<unsigned>(found - k_base64);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xff);
    }
  }
  return out;
}

// Commands for the browser tests: echo hands back its payload, bytes answers raw bytes
// (its own bytes payload, or {"values":[…]}), big answers {"data":"xxx…"} whose JSON
// text is exactly {"size":N} bytes long, fail rejects with {"message":…}.
Extension test_extension() {
  Extension extension;
  extension.name = "test";
  extension.commands.emplace("echo", [](Invocation call) {
    if (const auto* bytes = std::get_if<Bytes>(&call.body()))
      return call.resolve_bytes(bytes->data);
    call.resolve(std::get<json>(call.body()));
  });
  extension.commands.emplace("bytes", [](Invocation call) {
    if (const auto* bytes = std::get_if<Bytes>(&call.body()))
      return call.resolve_bytes(bytes->data);
    // Without a bytes payload, the values come from the JSON key "values"; a missing or mistyped
    // key is rejected with the argument error.
    auto values = call.arg<std::vector<std::uint8_t>>("values");
    if (!values) return call.reject(values.error());
    call.resolve_bytes(std::string(values->begin(), values->end()));
  });
  extension.commands.emplace("big", [](Invocation call) {
    auto size = call.arg<std::size_t>("size");
    if (!size) return call.reject(size.error());
    // k_frame is 11, the length of {"data":""}. The reply carries size minus 11 'x' characters, so
    // compact JSON of the reply is exactly size bytes. Example: size 15 gives "xxxx", and
    // {"data":"xxxx"} is 15 characters.
    constexpr std::size_t k_frame = std::string_view(R"({"data":""})").size();
    if (*size < k_frame) return call.reject(Error{"size must be at least 11"});
    call.resolve(json{{"data", std::string(*size - k_frame, 'x')}});
  });
  extension.commands.emplace("fail", [](Invocation call) {
    auto message = call.arg<std::string>("message");
    if (!message) return call.reject(message.error());
    // The message is rejected as a JSON string value, so the failure data is the quoted text.
    call.reject(json(*message));
  });
  return extension;
}

// Every test command gets one local grant whose label lists are "*". A remote grant for the
// pattern is added only when --remote-pattern is given. A pattern that fails to parse exits with
// status 2 before any bridge exists.
PermissionTables test_tables(const std::string& remote_pattern) {
  PermissionTables tables;
  std::vector<CommandGrant> grants{{LocalRule{}, {"*"}, {"*"}, std::nullopt}};
  if (!remote_pattern.empty()) {
    auto pattern = url::UrlPattern::parse(remote_pattern);
    if (!pattern) {
      std::fprintf(stderr, "bridge_test_host: bad --remote-pattern: %s\n", pattern.error().c_str());
      std::exit(2);
    }
    grants.push_back({RemoteRule{*pattern}, {"*"}, {"*"}, std::nullopt});
  }
  for (const char* command : {"echo", "bytes", "big", "fail"}) {
    // Keys take the "plugin:<extension>|<command>" form. All four commands share the same grant
    // list.
    tables.allowed.emplace(std::string("plugin:test|") + command, grants);
  }
  return tables;
}

// Empty items are skipped: a comma at position 0 adds nothing, while npos is nonzero so the last
// piece is kept. Example: ",a,,b," gives "a" and "b". Spaces are not trimmed.
std::vector<std::string> split_list(std::string_view text) {
  std::vector<std::string> items;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    if (comma) items.emplace_back(text.substr(0, comma));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return items;
}

json response_line(const json& id, const SchemeResponse& response) {
  json headers = json::object();
  // A header name that appears twice keeps only its last value in the JSON object.
  for (const auto& [name, value] : response.headers) headers[name] = value;
  return {{"id", id},
          {"type", "response"},
          {"status", response.status},
          {"headers", headers},
          {"body_base64", base64_encode(response.body)}};
}

}  // namespace

int main(int argc, char** argv) {
  std::string key;
  std::string remote_pattern;
  bool grant = false;
  std::string local_origins = "http://hostapp.localhost,http://hostcall.localhost";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Consumes the next argument as the option's value. If none is left, the program exits with
    // status 2.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "bridge_test_host: %s needs a value\n", argv[i]);
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--key") {
      key = value();
    } else if (arg == "--grant-test-commands") {
      grant = true;
    } else if (arg == "--remote-pattern") {
      remote_pattern = value();
    } else if (arg == "--local-origins") {
      local_origins = value();
    } else {
      std::fprintf(stderr, "bridge_test_host: unknown argument %s\n", argv[i]);
      return 2;
    }
  }

  std::vector<Extension> extensions;
  // Instead of launching anything, each opener request is reported to the test as a shell_open
  // line, and it always succeeds. The URL variant sends the address's href through the same path
  // and ignores the web view.
  const auto shell_open = [](std::string_view target) -> Result<void> {
    emit({{"type", "shell_open"}, {"target", target}});
    return {};
  };
  extensions.push_back(make_opener_extension(
      shell_open, [shell_open](const url::Url& address, const std::weak_ptr<WebView>&) {
        return shell_open(address.href());
      }));
  extensions.push_back(test_extension());
  // The test commands receive grants only with --grant-test-commands; otherwise the bridge gets
  // default-constructed tables.
  const Bridge bridge(key, std::move(extensions),
                      grant ? test_tables(remote_pattern) : PermissionTables{},
                      split_list(local_origins));
  const SchemeHandler scheme = bridge.scheme_handler();
  const MessageHandler message = bridge.message_handler();
  const ContentTable content = builtin_content_table();
  // Outlives main's locals: replies still running when input ends are printed as the
  // task pool drains at exit.
  static const auto view = std::make_shared<testing::FakeWebView>([](std::string script) {
    emit({{"type", "eval"}, {"script", std::move(script)}});
  });

  std::string line;
  // Reads until end of input. A line that fails to parse or lacks a required field is logged to
  // stderr and skipped; the loop keeps going.
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    json input;
    try {
      input = json::parse(line);
      const std::string type = input.at("type");
      // A missing id is echoed back as null.
      const json id = input.value("id", json());
      if (type == "scheme") {
        SchemeRequest request;
        request.method = input.at("method");
        request.url = input.at("url");
        const json headers = input.value("headers", json::object());
        for (const auto& [name, value] : headers.items()) {
          // A header value that is not a string throws a type_error. The whole line is then
          // dropped before the request reaches the handler.
          request.headers.emplace_back(name, value.get<std::string>());
        }
        request.body = base64_decode(input.value("body_base64", ""));
        // The callback keeps its own copy of id because the reply may come later, from another
        // thread. Responses can therefore come out of order, and the id is what pairs them with
        // requests.
        scheme(view, std::move(request),
               [id](SchemeResponse response) { emit(response_line(id, response)); });
      } else if (type == "message") {
        // Messages get no response line with their id. Any replies come only as eval lines through
        // the view's sink.
        message(view,
                PostedMessage{input.at("body"), input.value("origin", ""), input.value("url", "")});
      } else if (type == "content") {
        // Content requests are answered synchronously on this thread. The origin defaults to the
        // text "null" when absent.
        emit(response_line(id, serve_local_request(content, input.at("url").get<std::string>(),
                                                   input.value("origin", "null"))));
      } else {
        std::fprintf(stderr, "bridge_test_host: unknown line type %s\n", type.c_str());
      }
    } catch (const json::exception& e) {
      std::fprintf(stderr, "bridge_test_host: bad input line: %s\n", e.what());
    }
  }
  return 0;
}

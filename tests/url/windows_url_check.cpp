// The cross build's own check of the URL library, run under Wine by the native tests:
// the parser as the Windows client has it, with the system mapping international names.
// Prints "url: ok" when every case holds.
#include <cstdio>
#include <string_view>

#include "url/url.hpp"

namespace {

struct Case {
  std::string_view input;
  std::string_view expected;  // href, or "!" + failure kind
};

constexpr Case k_cases[] = {
    {"HTTPS://Example.COM:443/a/../b?q#f", "https://example.com/b?q#f"},
    {"https://münchen.example/", "https://xn--mnchen-3ya.example/"},
    {"https://MÜNCHEN.example/", "https://xn--mnchen-3ya.example/"},
    {"http://ＥＸＡＭＰＬＥ.com/", "http://example.com/"},
    {"http://xn--xn---3ra.ü/", "!domain-to-ASCII"},
    {"http://xn--abc-.ü/", "!domain-to-ASCII"},
    {"http://a.b.c.XN--pokxncvks", "http://a.b.c.xn--pokxncvks/"},
    {"http://\U0002F868.com/", "http://xn--snl.com/"},
    {"http://0x7f.1/", "http://127.0.0.1/"},
    {"http://[::ffff:192.168.0.1]/", "http://[::ffff:c0a8:1]/"},
    {"file:///C|/x", "file:///C:/x"},
    {"mailto:someone@example.com", "mailto:someone@example.com"},
    {"community", "!missing-scheme-non-relative-URL"},
    {"http://a:65536/", "!port-out-of-range"},
};

}  // namespace

int main() {
  int failures = 0;
  for (const Case& c : k_cases) {
    const auto parsed = moorhaven::url::parse(c.input);
    const std::string_view actual = parsed ? std::string_view(parsed->href()) : parsed.error().kind;
    const std::string_view expected =
        c.expected.starts_with('!') ? c.expected.substr(1) : c.expected;
    if (actual != expected || parsed.has_value() == c.expected.starts_with('!')) {
      std::printf("url: %.*s gave %.*s, expected %.*s\n", static_cast<int>(c.input.size()),
                  c.input.data(), static_cast<int>(actual.size()), actual.data(),
                  static_cast<int>(c.expected.size()), c.expected.data());
      ++failures;
    }
  }
  if (failures == 0) std::puts("url: ok");
  return failures == 0 ? 0 : 1;
}

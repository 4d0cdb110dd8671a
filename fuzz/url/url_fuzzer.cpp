// Feeds arbitrary bytes to the URL parser and checks what must hold for every input:
// a parsed URL's href parses again to the same href with the same origin, and every
// accessor stays inside href. A line break splits the bytes into a base and an input,
// so relative resolution gets the same scrutiny. The bytes are also read as a URL
// pattern and matched against what parsed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "url/url.hpp"
#include "url/url_pattern.hpp"

namespace {

namespace url = moorhaven::url;

[[noreturn]] void fail(const char* what, std::string_view a, std::string_view b) {
  std::fprintf(stderr, "%s\n  first:  %.*s\n  second: %.*s\n", what, static_cast<int>(a.size()),
               a.data(), static_cast<int>(b.size()), b.data());
  std::abort();
}

void check_within(const url::Url& u, std::string_view part) {
  const std::string_view href = u.href();
  if (part.empty()) return;
  if (part.data() < href.data() || part.data() + part.size() > href.data() + href.size()) {
    fail("accessor outside href", href, part);
  }
}

void check(const url::Url& u) {
  for (std::string_view part :
       {u.scheme(), u.protocol(), u.username(), u.password(), u.host_and_port(), u.hostname(),
        u.pathname(), u.search(), u.hash()}) {
    check_within(u, part);
  }
  const auto again = url::parse(u.href());
  if (!again) fail("href does not parse again", u.href(), again.error().kind);
  if (again->href() != u.href()) fail("href changes when parsed again", u.href(), again->href());
  const std::string origin = url::serialize_origin(u.origin());
  const std::string origin_again = url::serialize_origin(again->origin());
  if (origin != origin_again) fail("origin changes when parsed again", origin, origin_again);
  if (u.host() != again->host()) fail("host changes when parsed again", u.href(), again->href());
  if (u.port() != again->port()) fail("port changes when parsed again", u.href(), again->href());
  // The host is read back from href; it must give the same text.
  if (const auto host = u.host(); host && url::serialize_host(*host) != u.hostname()) {
    fail("host does not serialise to the hostname", u.href(), url::serialize_host(*host));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const auto whole = url::parse(bytes);
  if (whole) check(*whole);

  const std::size_t split = bytes.find('\n');
  if (split != std::string_view::npos) {
    const auto base = url::parse(bytes.substr(0, split));
    if (base) {
      const auto relative = url::parse(bytes.substr(split + 1), &*base);
      if (relative) check(*relative);
    }
  }

  const auto pattern = url::UrlPattern::parse(bytes);
  if (pattern && whole) (void)pattern->matches(*whole);
  return 0;
}

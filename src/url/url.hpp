#pragma once
// WHATWG URL Standard: the one place where text becomes an address.
//
// This header is the contract the rest of the program codes against; the parser
// behind it lives in this folder.
#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace moorhaven::url {

// URL Standard #concept-host
struct Domain {
  std::string ascii;  // lower-case ASCII, after domain to ASCII
  bool operator==(const Domain&) const = default;
};
struct Ipv4Address {
  std::uint32_t value = 0;
  bool operator==(const Ipv4Address&) const = default;
};
struct Ipv6Address {
  std::array<std::uint16_t, 8> pieces{};
  bool operator==(const Ipv6Address&) const = default;
};
struct OpaqueHost {
  std::string text;
  bool operator==(const OpaqueHost&) const = default;
};
struct EmptyHost {
  bool operator==(const EmptyHost&) const = default;
};
using Host = std::variant<Domain, Ipv4Address, Ipv6Address, OpaqueHost, EmptyHost>;

// URL Standard #host-serializing
std::string serialize_host(const Host& host);

// HTML Standard #concept-origin
struct OpaqueOrigin {
  bool operator==(const OpaqueOrigin&) const = default;
};
struct TupleOrigin {
  std::string scheme;
  Host host;
  std::optional<std::uint16_t> port;  // absent when it is the scheme's default
  bool operator==(const TupleOrigin&) const = default;
};
using Origin = std::variant<OpaqueOrigin, TupleOrigin>;

// ASCII serialization: "null" for an opaque origin, else scheme "://" host [":" port].
std::string serialize_origin(const Origin& origin);

// A parse failure names the URL Standard's validation error that made the parser
// return failure, e.g. "missing-scheme-non-relative-URL", "port-invalid", "host-missing".
struct UrlError {
  std::string_view kind;
  bool operator==(const UrlError&) const = default;
};

class Url;
[[nodiscard]] std::expected<Url, UrlError> parse(std::string_view input, const Url* base = nullptr);

namespace detail {
// What a URL keeps of its host: the kind; the host itself is its serialization in href.
enum class HostKind : std::uint8_t { none, domain, ipv4, ipv6, opaque, empty };
}  // namespace detail

// A parsed URL. It only exists in valid form: there is no "invalid" state.
class Url {
 public:
  // The serialization; every accessor below is a view into it, as the URL API reports it.
  const std::string& href() const { return href_; }
  std::string_view scheme() const;    // "https"
  std::string_view protocol() const;  // "https:"
  std::string_view username() const;
  std::string_view password() const;
  std::optional<Host> host() const;  // built from href when asked for
  bool has_host() const { return host_kind_ != detail::HostKind::none; }
  std::string_view host_and_port() const;  // the API's host: "example.com:8080"
  std::string_view hostname() const;       // serialised host without the port, "" if none
  std::optional<std::uint16_t> port() const { return port_; }
  std::string_view pathname() const;
  std::string_view search() const;  // "" or "?…"
  std::string_view hash() const;    // "" or "#…"
  bool has_opaque_path() const { return opaque_path_; }
  bool is_special() const;
  Origin origin() const;

  bool operator==(const Url& other) const { return href_ == other.href_; }

 private:
  friend std::expected<Url, UrlError> parse(std::string_view, const Url*);
  friend class Parser;
  std::string href_;
  // Component boundaries in href_:
  //   scheme ":" ["//" username [":" password] ["@"] host [":" port]] ["/."] path
  //   ["?" query] ["#" fragment]
  // Without a host, username_end_ == host_start_ == host_end_ == scheme_end_ + 1.
  std::uint32_t scheme_end_ = 0;    // index of ':'
  std::uint32_t username_end_ = 0;  // ':' of the password, '@', or host_start_
  std::uint32_t host_start_ = 0;
  std::uint32_t host_end_ = 0;        // ':' of the port, or pathname_start_
  std::uint32_t pathname_start_ = 0;  // after the "/." that keeps "//" from reading as a host
  std::uint32_t search_start_ = 0;    // '?', or hash_start_ when there is no query
  std::uint32_t hash_start_ = 0;      // '#', or href_.size() when there is no fragment
  detail::HostKind host_kind_ = detail::HostKind::none;
  std::optional<std::uint16_t> port_;
  bool opaque_path_ = false;
};

}  // namespace moorhaven::url

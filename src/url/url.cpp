/*
 * Reads the parts of a parsed URL back out of its serialized href by slicing at stored offsets,
 * rebuilds a typed host from that text when asked, and derives and serializes origins. Every
 * string accessor returns a view into href_, so a view lives only as long as the Url it came from.
 * origin() handles blob URLs by parsing their path with parse() and taking that result's origin.
 */
#include "url/url.hpp"

#include "url/encoding.hpp"
#include "url/host_parser.hpp"

namespace moorhaven::url {

std::string_view Url::scheme() const {
  return std::string_view(href_).substr(0, scheme_end_);
}

std::string_view Url::protocol() const {
  return std::string_view(href_).substr(0, scheme_end_ + 1);
}

std::string_view Url::username() const {
  if (!has_host()) return {};
  const std::uint32_t start = scheme_end_ + 3;
  return std::string_view(href_).substr(start, username_end_ - start);
}

std::string_view Url::password() const {
  if (!has_host() || username_end_ == host_start_ || href_[username_end_] != ':') return {};
  return std::string_view(href_).substr(username_end_ + 1, host_start_ - 1 - (username_end_ + 1));
}

std::string_view Url::host_and_port() const {
  if (!has_host()) return {};
  return std::string_view(href_).substr(host_start_, pathname_start_ - host_start_);
}

std::string_view Url::hostname() const {
  return std::string_view(href_).substr(host_start_, host_end_ - host_start_);
}

std::string_view Url::pathname() const {
  return std::string_view(href_).substr(pathname_start_, search_start_ - pathname_start_);
}

// The API reports an empty query or fragment as "", not "?" or "#".
std::string_view Url::search() const {
  // A difference of 0 means there is no '?', and 1 means a bare "?"; both are reported as empty.
  if (hash_start_ - search_start_ <= 1) return {};
  return std::string_view(href_).substr(search_start_, hash_start_ - search_start_);
}

std::string_view Url::hash() const {
  // The same rule as for search: no '#' or a bare "#" gives an empty view.
  if (href_.size() - hash_start_ <= 1) return {};
  return std::string_view(href_).substr(hash_start_);
}

// The parser checked the host when it wrote it, so reading it back cannot fail.
std::optional<Host> Url::host() const {
  const std::string_view text = hostname();
  switch (host_kind_) {
    case detail::HostKind::none:
      return std::nullopt;
    case detail::HostKind::domain:
      return Domain{std::string(text)};
    case detail::HostKind::ipv4:
      return Ipv4Address{detail::parse_ipv4(text).value_or(0)};
    case detail::HostKind::ipv6:
      // href keeps an IPv6 host in brackets, and they are dropped before the pieces are parsed.
      return detail::parse_ipv6(text.substr(1, text.size() - 2)).value_or(Ipv6Address{});
    case detail::HostKind::opaque:
      return OpaqueHost{std::string(text)};
    case detail::HostKind::empty:
      return EmptyHost{};
  }
  return std::nullopt;
}

bool Url::is_special() const {
  // A negative result from special_scheme_port marks a scheme that is not special.
  return detail::special_scheme_port(scheme()) >= 0;
}

// URL Standard #concept-url-origin
Origin Url::origin() const {
  const std::string_view s = scheme();
  if (s == "blob") {
    // A blob URL carries its creator's origin in its path, when that is a web address.
    auto inner = parse(pathname());
    if (inner && (inner->scheme() == "http" || inner->scheme() == "https")) {
      return inner->origin();
    }
    return OpaqueOrigin{};
  }
  if (s == "ftp" || s == "http" || s == "https" || s == "ws" || s == "wss") {
    return TupleOrigin{std::string(s), *host(), port_};
  }
  // Every other scheme, file included, gets an opaque origin.
  return OpaqueOrigin{};
}

// HTML Standard #ascii-serialisation-of-an-origin
std::string serialize_origin(const Origin& origin) {
  const auto* tuple = std::get_if<TupleOrigin>(&origin);
  if (!tuple) return "null";
  std::string out = tuple->scheme;
  out += "://";
  out += serialize_host(tuple->host);
  if (tuple->port) {
    out.push_back(':');
    out += std::to_string(*tuple->port);
  }
  return out;
}

}  // namespace moorhaven::url

#pragma once
// The URL Pattern Standard, reduced to what the permission gate's remote origin rule needs.
//
// A pattern is written as a constructor string ("https://*.example.com/*"). Each
// component holds literal text, "*" (any text, possibly empty) and named groups
// (":name", one or more characters up to the component's delimiter: "." in the
// hostname, "/" in the pathname). Regular-expression groups "(...)", braces and
// modifiers are refused with an error rather than half-supported.
#include <array>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "url/url.hpp"

namespace moorhaven::url {

class UrlPattern {
 public:
  [[nodiscard]] static std::expected<UrlPattern, std::string> parse(std::string_view pattern);

  // True when every component of the address matches its part of the pattern.
  bool matches(const Url& url) const;

 private:
  struct Part {
    enum class Kind { fixed, segment_wildcard, full_wildcard };
    Kind kind = Kind::fixed;
    std::string text;  // the literal text, or the group's name
  };
  struct Component {
    std::vector<Part> parts;
    char delimiter = 0;  // 0: a named group may hold any character
    bool matches(std::string_view value) const;
  };
  // protocol, username, password, hostname, port, pathname, search, hash
  std::array<Component, 8> components_;
};

}  // namespace moorhaven::url

#include "navigation/navigation.hpp"

#include <utility>

namespace moorhaven {

namespace {

bool is_one_of(std::string_view scheme, std::initializer_list<std::string_view> schemes) {
  for (auto candidate : schemes) {
    if (scheme == candidate) return true;
  }
  return false;
}

}  // namespace

bool is_web_scheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https";
}

bool host_in_domain(std::string_view host, std::string_view domain) {
  if (host == domain) return true;
  // A suffix match alone would let "evilmoorhaven.example" in: the dot makes it a label.
  return host.size() > domain.size() && host.ends_with(domain) &&
         host[host.size() - domain.size() - 1] == '.';
}

bool keeps_in_window(const url::Url& address, std::string_view domain) {
  return is_web_scheme(address.scheme()) && host_in_domain(address.hostname(), domain);
}

NavigationDecision decide_navigation(const url::Url& address, std::string_view domain,
                                     const ShellOpen& shell_open) {
  const std::string_view scheme = address.scheme();
  if (is_one_of(scheme, {"about", "data", "blob"})) return NavigationDecision::allow;
  if (keeps_in_window(address, domain)) return NavigationDecision::allow;
  if (is_one_of(scheme, {"http", "https", "mailto", "tel"})) {
    // The system shows its own message if it has no handler; the window stays put either way.
    (void)shell_open(address.href());
  }
  return NavigationDecision::refuse;
}

NavigationDecision judge_address(std::string_view address, const AddressDecision& decide) {
  const auto parsed = url::parse(address);
  if (!parsed) return NavigationDecision::refuse;
  return decide(*parsed);
}

}  // namespace moorhaven

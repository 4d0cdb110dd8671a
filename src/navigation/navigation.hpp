#pragma once
// Which addresses the main window may show. Addresses on the site's domain load in the
// window, web, mail and telephone addresses elsewhere go to the system's handler, and
// everything else is refused.
#include <functional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "core/shell_open.hpp"
#include "navigation/decision.hpp"
#include "url/url.hpp"

namespace moorhaven {

// True for the schemes of web addresses, http and https (as the parser writes them).
bool is_web_scheme(std::string_view scheme);

// True when `host` is `domain` or a sub-domain of it at any depth. Byte for byte: hosts
// reach us lower-cased by the parser, and the domain is compared exactly as built in.
bool host_in_domain(std::string_view host, std::string_view domain);

// True when `address` is a web address that the policy keeps in the window: the only
// kind of address the program's own pages (a failed load, a crash) ever link to.
bool keeps_in_window(const url::Url& address, std::string_view domain);

// Judges one top-level navigation. Hands web, mail and telephone addresses outside the
// domain to `shell_open` (whose result does not change the answer) and refuses them.
NavigationDecision decide_navigation(const url::Url& address, std::string_view domain,
                                     const ShellOpen& shell_open);

using AddressDecision = std::function<NavigationDecision(const url::Url&)>;

// Judges an address as an engine reports it: parsed, then put to `decide`. Engines
// accept some addresses the parser rejects; those are refused, never let through
// undecided, since the policy cannot vouch for what it cannot read.
NavigationDecision judge_address(std::string_view address, const AddressDecision& decide);

}  // namespace moorhaven

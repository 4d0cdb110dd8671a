#pragma once
// What judging a navigation says, and who the judge is told started it: the words the
// policy and the web views share.
#include <functional>

#include "url/url.hpp"

namespace moorhaven {

enum class NavigationDecision { allow, refuse };

// Who started a navigation: the member by a gesture (a click, a key press), or the page
// by itself (a script, a refresh, a command, a frame).
enum class StartedBy { member, page };

// Judges a top-level navigation (and each redirect of one) before it starts.
using NavigationHandler = std::function<NavigationDecision(const url::Url& address, StartedBy by)>;

}  // namespace moorhaven

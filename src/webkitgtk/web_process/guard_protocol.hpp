#pragma once
// What the client and its web-process navigation guard (navigation_guard.cpp) agree on.

#include <string_view>

namespace moorhaven::webkitgtk::guard {

// File name of the guard module; the client gives the engine the folder it lies in.
inline constexpr const char* k_module = "libmoorhaven-navigation-guard.so";
// A refused main-frame request is sent here instead: the engine cannot show it, so the
// load fails in the web process, nothing leaves the machine and the page stays.
inline constexpr const char* k_refused_address = "moorhaven-refused:navigation";
// The guard asks the client to hand an address to the system; its parameter is the
// address text.
inline constexpr const char* k_hand_out = "moorhaven.hand-out";

// Mail and telephone addresses go to the system's handler from the main frame, and
// nowhere from a child frame: neither process lets the engine load one.
inline bool handed_out_scheme(std::string_view scheme) {
  return scheme == "mailto" || scheme == "tel";
}

}  // namespace moorhaven::webkitgtk::guard

#pragma once
// What the client and its web-process navigation guard (navigation_guard.cpp) agree on.

namespace moorhaven::webkitgtk::guard {

// File name of the guard module; the client gives the engine the folder it lies in.
inline constexpr const char* k_module = "libmoorhaven-navigation-guard.so";
// A refused main-frame request is sent here instead: the engine cannot show it, so the
// load fails in the web process, nothing leaves the machine and the page stays.
inline constexpr const char* k_refused_address = "moorhaven-refused:navigation";
// The guard asks the client to hand an address to the system; its parameter is the
// address text.
inline constexpr const char* k_hand_out = "moorhaven.hand-out";

}  // namespace moorhaven::webkitgtk::guard

#pragma once
// The thread that runs GTK's main loop. Every widget and engine object belongs to it, and
// every signal arrives on it; a call that arrives elsewhere means the program is broken.
#include <string_view>

namespace moorhaven::gtk {

// Makes the calling thread the user-interface thread; called where GTK is started,
// before it starts.
void enter_ui_thread();

// Whether the caller runs on the user-interface thread (false before there is one).
bool on_ui_thread();

// For signal handlers and other callbacks from GTK and WebKit: off the user-interface
// thread the program stops, saying where.
void expect_ui_thread(std::string_view where);

}  // namespace moorhaven::gtk

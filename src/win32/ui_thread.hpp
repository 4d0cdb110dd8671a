#pragma once
// The user-interface thread, and getting work onto it from any thread. Engine objects
// live in that thread's apartment, and the bridge answers from its task threads, so every
// answer and every script evaluation goes through here.
#include <functional>
#include <string_view>

#include "core/result.hpp"

namespace moorhaven::win32 {

// Makes the calling thread the user-interface thread: enters COM's single-threaded
// apartment, where the engine's objects live and call back, and creates the queue's
// receiving window. Call once, on the thread that runs the message loop, before any
// engine object exists.
Result<void> enter_ui_thread();

// Runs `work` on the user-interface thread once its loop gets to it; never inline, so a
// caller on that thread is never re-entered. Work posted after the queue is gone (the
// process is ending) is dropped.
void post_to_ui(std::function<void()> work);

// Whether the caller runs on the user-interface thread (false before there is one).
bool on_ui_thread();

// For the engine's callbacks: the engine's objects belong to the user-interface thread,
// and a call that arrives elsewhere means the program is broken. It stops, saying where.
void expect_ui_thread(std::string_view where);

}  // namespace moorhaven::win32

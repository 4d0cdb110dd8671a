#pragma once
// Getting work onto the user-interface thread from any thread. Engine objects live in
// that thread's apartment, and the bridge answers from its task threads, so every answer
// and every script evaluation goes through here.
#include <functional>

#include "core/result.hpp"

namespace moorhaven::webview2 {

// Creates the receiving window; call once on the user-interface thread before posting.
Result<void> start_ui_queue();

// Runs `work` on the user-interface thread once its loop gets to it; never inline, so a
// caller on that thread is never re-entered. Work posted after the queue is gone (the
// process is ending) is dropped.
void post_to_ui(std::function<void()> work);

// Whether the caller runs on the user-interface thread.
bool on_ui_thread();

}  // namespace moorhaven::webview2

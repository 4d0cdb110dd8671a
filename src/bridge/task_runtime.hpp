#pragma once
// The small pool on which extension commands run, so that a slow command never holds up
// the thread that runs the window's event loop. Started on first use; at process exit it
// finishes the tasks already queued and joins its threads.
#include <functional>

namespace moorhaven::bridge {

using Task = std::function<void()>;

// Queues `task` on the shared pool. A task that throws ends only itself; its exception
// is logged.
void spawn_task(Task task);

}  // namespace moorhaven::bridge

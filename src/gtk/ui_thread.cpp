#include "gtk/ui_thread.hpp"

#include <atomic>
#include <cstdlib>
#include <thread>

#include "core/contain.hpp"

namespace moorhaven::gtk {

namespace {
std::atomic<std::thread::id> ui_thread;
}  // namespace

void enter_ui_thread() {
  ui_thread = std::this_thread::get_id();
}

bool on_ui_thread() {
  // Before there is one, no caller is on it: objects of the user interface are not to be
  // touched yet.
  return ui_thread.load() == std::this_thread::get_id();
}

void expect_ui_thread(std::string_view where) {
  if (on_ui_thread()) return;
  log_failure(where, "called off the user-interface thread");
  std::abort();
}

}  // namespace moorhaven::gtk

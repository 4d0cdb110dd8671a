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
  const std::thread::id id = ui_thread;
  return id == std::thread::id() || id == std::this_thread::get_id();
}

void expect_ui_thread(std::string_view where) {
  if (on_ui_thread()) return;
  log_failure(where, "called off the user-interface thread");
  std::abort();
}

}  // namespace moorhaven::gtk

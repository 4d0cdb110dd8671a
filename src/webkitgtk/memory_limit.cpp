// The web process's memory limit: without one, a page that allocates without end takes
// the whole machine with it. Past the limit the engine stops the web process and the
// crash page (failure_pages.cpp) offers to reload.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "webkitgtk/defaults.hpp"

namespace moorhaven::webkitgtk {

namespace {

constexpr guint k_floor_mb = 1024;

// A quarter of the machine's memory, at least 1 GiB: far beyond what the site needs,
// and short of what would leave the rest of the desktop starved.
guint share_of_memory_mb() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_size <= 0) return 4 * k_floor_mb;
  const unsigned long long total_mb =
      static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(page_size) >> 20;
  return static_cast<guint>(std::max<unsigned long long>(total_mb / 4, k_floor_mb));
}

}  // namespace

WebKitMemoryPressureSettings* web_process_memory_settings() {
  guint limit_mb = share_of_memory_mb();
  double poll_seconds = 5;  // the engine's own 30 s lets a runaway page grow gigabytes
  // A lower limit for the tests, which must not fill a shared machine to see the crash
  // page. It can only lower the limit, never raise it.
  if (const char* lower = std::getenv("MOORHAVEN_WEB_PROCESS_MEMORY_LIMIT_MB")) {
    const unsigned long asked = std::strtoul(lower, nullptr, 10);
    if (asked >= 64 && asked < limit_mb) {
      limit_mb = static_cast<guint>(asked);
      poll_seconds = 1;
    }
  }
  WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(settings, limit_mb);
  webkit_memory_pressure_settings_set_poll_interval(settings, poll_seconds);
  // The engine's pressure levels (a third and a half of the limit) stay; past the
  // limit itself the process is stopped.
  webkit_memory_pressure_settings_set_kill_threshold(settings, 1.0);
  return settings;
}

}  // namespace moorhaven::webkitgtk

// The web process's memory limit: without one, a page that allocates without end takes
// the whole machine with it (the engine never stops a process unless told to). Past the
// limit the engine stops the web process and the crash page (failure_pages.cpp) offers
// to reload.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "webkitgtk/defaults.hpp"

namespace moorhaven::webkitgtk {

namespace {

constexpr double k_engine_cap_mb = 3072;  // the engine's own reference: RAM, at most 3 GB
constexpr double k_least_stop_mb = 1024;

double machine_memory_mb() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_size <= 0) return 4 * k_least_stop_mb;
  return double(pages) * double(page_size) / (1024.0 * 1024.0);
}

}  // namespace

WebKitMemoryPressureSettings* web_process_memory_settings() {
  // The engine's reference size stays its own, so its pressure levels (releasing caches
  // from a third of it, more from half) are unchanged; the process is stopped at a
  // quarter of the machine's memory, and no lower than 1 GiB: far beyond what the site
  // needs, and short of what would starve the rest of the desktop.
  const double memory_mb = machine_memory_mb();
  double reference_mb = std::min(memory_mb, k_engine_cap_mb);
  double stop_mb = std::max(memory_mb / 4, k_least_stop_mb);
  double poll_seconds = 5;  // the engine's 30 s lets a runaway page grow by gigabytes

  // A lower limit for the tests, which must not fill a shared machine to see the crash
  // page. It can only lower the limit, never raise it.
  if (const char* lower = std::getenv("MOORHAVEN_WEB_PROCESS_MEMORY_LIMIT_MB")) {
    const double asked = std::strtod(lower, nullptr);
    if (asked >= 64 && asked < stop_mb) {
      reference_mb = stop_mb = asked;
      poll_seconds = 1;
    }
  }
  WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(settings, guint(reference_mb));
  webkit_memory_pressure_settings_set_poll_interval(settings, poll_seconds);
  // Above the strict level (half the reference), as the engine requires.
  webkit_memory_pressure_settings_set_kill_threshold(settings,
                                                     std::max(stop_mb / reference_mb, 0.6));
  return settings;
}

}  // namespace moorhaven::webkitgtk

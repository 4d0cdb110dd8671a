// Decides the engine's rendering path on a background thread that RenderingPathChoice's
// constructor starts, passing the acceleration variable and a MachineGpu to choose_rendering_path.
// The first apply waits on that future, logs the decision's notes and caches the path, and later
// calls reuse the cached path. MachineGpu reads the driver behind each render node under /dev/dri
// from sysfs.
#define G_LOG_DOMAIN "moorhaven"
#include "webkitgtk/rendering_path.hpp"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include <dirent.h>

#include "core/contain.hpp"

namespace moorhaven::webkitgtk {

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

const char* name_of(RenderingPath path) {
  switch (path) {
    case RenderingPath::accelerated:
      return "accelerated";
    case RenderingPath::software:
      return "software";
    case RenderingPath::engine_default:
      break;
  }
  return "engine default";
}

}  // namespace

Result<std::vector<std::string>> MachineGpu::render_node_drivers() {
  std::vector<std::string> drivers;
  DIR* devices = opendir("/dev/dri");
  if (!devices) {
    // A machine without /dev/dri gives an empty list, not an error; any other failure to open it
    // fails with errno's text.
    if (errno == ENOENT || errno == ENOTDIR) return drivers;
    return fail(std::string("/dev/dri: ") + std::strerror(errno));
  }
  while (const dirent* entry = readdir(devices)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with("renderD")) continue;
    // The device's driver, as the kernel links it: .../drivers/amdgpu.
    std::error_code error;
    const auto link = std::filesystem::read_symlink(
        std::filesystem::path("/sys/class/drm") / name / "device" / "driver", error);
    // A node whose driver link cannot be read still counts, as an empty name, so there is one
    // entry per render node.
    drivers.push_back(error ? std::string() : link.filename().string());
  }
  closedir(devices);
  return drivers;
}

RenderingPathChoice::RenderingPathChoice() {
  std::optional<std::string> setting;
  // Read here, on the constructing thread, and moved into the task, which never touches the
  // environment itself.
  if (const char* value = std::getenv(k_acceleration_variable)) setting = value;
  pending_ = std::async(std::launch::async, [setting = std::move(setting)] {
    const auto started = Clock::now();
    MachineGpu machine;
    RenderingDecision decision = choose_rendering_path(setting, machine);
    g_debug("rendering path decided in %.2f ms", ms_since(started));
    return decision;
  });
}

void RenderingPathChoice::apply(WebKitSettings* settings) {
  // A std::future can be read only once, so path_ being set is what keeps later calls from calling
  // get() again.
  if (!path_) {
    const auto waiting = Clock::now();
    const RenderingDecision decision = pending_.get();
    g_debug("rendering path: %s, start-up waited %.2f ms for it", name_of(decision.path),
            ms_since(waiting));
    for (const std::string& note : decision.notes) log_failure("moorhaven", note);
    path_ = decision.path;
  }
  // Without compositing the page is drawn on the CPU, as a GPU-less machine would draw
  // the compositor's GL anyway, only without the cost of doing it through GL.
  if (*path_ == RenderingPath::software) {
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  } else if (*path_ == RenderingPath::accelerated) {
    // For engine_default neither branch runs, and the settings keep whatever policy they already
    // have.
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
  }
}

}  // namespace moorhaven::webkitgtk

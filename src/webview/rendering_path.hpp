#pragma once
// How the engine draws pages: with accelerated compositing on the GPU, or without it.
// On a machine without a usable GPU (virtual machines, remote desktops, a GPU without a
// driver) the engine's compositing runs its GL in software, which costs start-up time and
// memory for nothing, so there it is turned off; with a GPU the engine keeps its default.
// A member can force either way with MOORHAVEN_HARDWARE_ACCELERATION=auto|on|off.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace moorhaven {

inline constexpr const char* k_acceleration_variable = "MOORHAVEN_HARDWARE_ACCELERATION";

enum class RenderingPath {
  engine_default,  // a GPU is there, or nothing says it is not: the engine decides
  accelerated,     // the member asked for it
  software,        // no compositing: pages are drawn by the CPU alone
};

// What the machine says about its GPU. Asked lazily, in this order, and only as far as
// the decision needs: the GL probe loads a driver and costs tens of milliseconds or more.
class GpuFacts {
 public:
  virtual ~GpuFacts() = default;
  // The kernel driver of each DRM render node ("amdgpu", "virtio_gpu"; empty where it
  // cannot be read), or why the device folder cannot be read.
  virtual Result<std::vector<std::string>> render_node_drivers() = 0;
  // The GL renderer's name on the machine's render node, or why it could not be had.
  virtual Result<std::string> gl_renderer() = 0;
};

struct RenderingDecision {
  RenderingPath path = RenderingPath::engine_default;
  // Lines for the log: an unknown setting, a folder that could not be read, a failed probe.
  std::vector<std::string> notes;
};

// Whether a GL renderer's name is one of the software rasterisers.
bool is_software_renderer(std::string_view renderer);

// What a render node's kernel driver says by its name alone: a GPU's own driver, a
// device with nothing to draw with, or a virtual or unknown one that may go either way.
enum class DriverKind { gpu, no_gpu, unknown };
DriverKind kind_of_driver(std::string_view driver);

// `setting` is the member's MOORHAVEN_HARDWARE_ACCELERATION, if set.
RenderingDecision choose_rendering_path(std::optional<std::string_view> setting, GpuFacts& facts);

}  // namespace moorhaven

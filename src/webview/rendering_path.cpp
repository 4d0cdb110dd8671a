#include "webview/rendering_path.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "core/ascii.hpp"

namespace moorhaven {

namespace {

// The setting as it can be shown on one line: printable ASCII, the rest as <0xXX>.
std::string shown(std::string_view text) {
  constexpr std::size_t k_longest = 64;
  std::string out;
  for (const unsigned char c : text.substr(0, k_longest)) {
    if (c >= 0x20 && c < 0x7f) {
      out += char(c);
    } else {
      std::array<char, 7> hex{};
      std::snprintf(hex.data(), hex.size(), "<0x%02X>", c);
      out += hex.data();
    }
  }
  if (text.size() > k_longest) out += "...";
  return out;
}

}  // namespace

bool is_software_renderer(std::string_view renderer) {
  // Mesa's rasterisers (also under zink, "zink Vulkan 1.3(llvmpipe ...)"), its old
  // "Software Rasterizer", Google's SwiftShader and the one of Windows' D3D12 mapping layer.
  static constexpr std::array<std::string_view, 6> k_software = {
      "llvmpipe", "softpipe",    "software rasterizer",
      "swrast",   "swiftshader", "basic render driver"};
  const std::string lower = to_ascii_lower(renderer);
  return std::ranges::any_of(
      k_software, [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

DriverKind kind_of_driver(std::string_view driver) {
  // The kernel drivers of GPUs that draw in hardware. A virtual GPU's driver (virtio_gpu,
  // vmwgfx) draws in hardware only when the host gives it 3D, so it is left unknown.
  static constexpr std::array<std::string_view, 17> k_gpus = {
      "amdgpu",   "asahi",   "etnaviv", "i915",   "lima",  "msm", "nouveau", "nvidia", "nvidia-drm",
      "panfrost", "panthor", "powervr", "radeon", "tegra", "v3d", "vc4",     "xe"};
  if (std::ranges::find(k_gpus, driver) != k_gpus.end()) return DriverKind::gpu;
  // A render node for buffers alone (containers, tests): GL on it is software.
  if (driver == "vgem") return DriverKind::no_gpu;
  return DriverKind::unknown;
}

RenderingDecision choose_rendering_path(std::optional<std::string_view> setting, GpuFacts& facts) {
  RenderingDecision decision;
  const std::string_view asked = setting.value_or("");
  if (equals_ignoring_ascii_case(asked, "on")) {
    decision.path = RenderingPath::accelerated;
    return decision;
  }
  if (equals_ignoring_ascii_case(asked, "off")) {
    decision.path = RenderingPath::software;
    return decision;
  }
  if (!asked.empty() && !equals_ignoring_ascii_case(asked, "auto")) {
    decision.notes.push_back(std::string(k_acceleration_variable) + ": unknown value \"" +
                             shown(asked) + "\" (auto, on or off); using auto");
  }

  // The render nodes' drivers settle most machines: none, or a GPU's own.
  const Result<std::vector<std::string>> drivers = facts.render_node_drivers();
  if (drivers) {
    if (std::ranges::any_of(*drivers, [](auto& d) { return kind_of_driver(d) == DriverKind::gpu; }))
      return decision;
    if (std::ranges::all_of(*drivers,
                            [](auto& d) { return kind_of_driver(d) == DriverKind::no_gpu; })) {
      decision.path = RenderingPath::software;
      return decision;
    }
  } else {
    decision.notes.push_back("hardware acceleration: cannot read the GPU devices (" +
                             drivers.error().message + ")");
  }

  // A virtual or unknown GPU: what its GL renderer is called tells.
  const Result<std::string> renderer = facts.gl_renderer();
  if (renderer) {
    if (is_software_renderer(*renderer)) decision.path = RenderingPath::software;
    return decision;
  }
  // Nothing known beyond a render node, which says there is a GPU.
  const bool gpu_known = drivers.has_value();
  if (!gpu_known) decision.path = RenderingPath::software;
  decision.notes.push_back("hardware acceleration: the GL probe failed (" +
                           renderer.error().message + "); " +
                           (gpu_known ? "keeping the engine's default" : "turning it off"));
  return decision;
}

}  // namespace moorhaven

// The choice of the engine's rendering path, over a table of machines and settings.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "webview/rendering_path.hpp"

namespace moorhaven {
namespace {

// A machine as the backend would see it; counts how often the GL probe was run.
struct Machine final : GpuFacts {
  std::optional<std::vector<std::string>> drivers;  // none: /dev/dri cannot be read
  std::optional<std::string> renderer;              // none: the probe fails
  int probes = 0;

  Machine(std::optional<std::vector<std::string>> d, std::optional<std::string> r)
      : drivers(std::move(d)), renderer(std::move(r)) {}
  Result<std::vector<std::string>> render_node_drivers() override {
    if (drivers) return *drivers;
    return fail("/dev/dri: Permission denied");
  }
  Result<std::string> gl_renderer() override {
    ++probes;
    if (renderer) return *renderer;
    return fail("no EGL device has a render node");
  }
};

constexpr auto gpu = RenderingPath::engine_default;
constexpr auto off = RenderingPath::software;
constexpr auto on = RenderingPath::accelerated;

TEST(RenderingPath, FollowsTheMachineAndTheMembersSetting) {
  using Drivers = std::optional<std::vector<std::string>>;
  const Drivers none = std::vector<std::string>{}, unreadable = std::nullopt;
  const Drivers amd = std::vector<std::string>{"amdgpu"};
  const Drivers virtio = std::vector<std::string>{"virtio_gpu"};
  const Drivers vgem_and_unread = std::vector<std::string>{"vgem", ""};
  const std::string radeonsi = "AMD Radeon Graphics (radeonsi, renoir, LLVM 15.0.6, DRM 3.49)";
  const std::string llvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
  const struct {
    std::optional<std::string_view> setting;
    Drivers drivers;
    std::optional<std::string> renderer;
    RenderingPath path;
    int probes;    // GL is probed only when the drivers leave it open
    size_t notes;  // log lines
  } cases[] = {
      {std::nullopt, none, radeonsi, off, 0, 0},
      {std::nullopt, amd, llvmpipe, gpu, 0, 0},
      {"auto", std::vector<std::string>{"vgem", "i915"}, std::nullopt, gpu, 0, 0},
      {std::nullopt, std::vector<std::string>{"vgem"}, radeonsi, off, 0, 0},
      // A virtual GPU draws in hardware only when its host lends it 3D.
      {std::nullopt, virtio, llvmpipe, off, 1, 0},
      {std::nullopt, virtio, "virgl (AMD Radeon Graphics)", gpu, 1, 0},
      {"", std::vector<std::string>{"vmwgfx"}, "SVGA3D; build: RELEASE;  LLVM;", gpu, 1, 0},
      {"AUTO", vgem_and_unread, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", gpu, 1, 0},
      {std::nullopt, vgem_and_unread, "softpipe", off, 1, 0},
      {std::nullopt, virtio, "zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits))", off, 1, 0},
      {std::nullopt, virtio, "Google SwiftShader", off, 1, 0},
      {std::nullopt, virtio, "D3D12 (Microsoft Basic Render Driver)", off, 1, 0},
      // A failed probe or an unreadable folder counts only when nothing else says more.
      {std::nullopt, virtio, std::nullopt, gpu, 1, 1},
      {std::nullopt, unreadable, radeonsi, gpu, 1, 1},
      {std::nullopt, unreadable, llvmpipe, off, 1, 1},
      {std::nullopt, unreadable, std::nullopt, off, 1, 2},
      // The member's word is final and asks the machine nothing.
      {"on", none, std::nullopt, on, 0, 0},
      {"On", virtio, llvmpipe, on, 0, 0},
      {"off", amd, radeonsi, off, 0, 0},
      {"yes", none, radeonsi, off, 0, 1},
      {"1", amd, radeonsi, gpu, 0, 1},
  };
  for (const auto& c : cases) {
    Machine machine(c.drivers, c.renderer);
    const RenderingDecision decision = choose_rendering_path(c.setting, machine);
    std::string label = std::string(c.setting.value_or("(unset)")) + " /";
    for (const auto& driver : c.drivers.value_or(std::vector<std::string>{"(unreadable)"}))
      label += " " + driver;
    label += " / " + c.renderer.value_or("(probe fails)");
    EXPECT_EQ(decision.path, c.path) << label;
    EXPECT_EQ(machine.probes, c.probes) << label;
    EXPECT_EQ(decision.notes.size(), c.notes) << label;
  }
}

TEST(RenderingPath, NamesAnUnknownValueOnOneSafeLine) {
  Machine machine(std::vector<std::string>{}, std::nullopt);
  const auto decision = choose_rendering_path("of\nf\x1b[2J~\x7f", machine);
  ASSERT_EQ(decision.notes.size(), 1u);
  EXPECT_EQ(decision.notes[0],
            "MOORHAVEN_HARDWARE_ACCELERATION: unknown value \"of<0x0A>f<0x1B>[2J~<0x7F>\" "
            "(auto, on or off); using auto");
}

}  // namespace
}  // namespace moorhaven

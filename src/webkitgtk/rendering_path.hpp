#pragma once
// The engine's rendering path on this machine (see webview/rendering_path.hpp): decided
// once per process on a thread of its own, from the engine's creation on, so that a GL
// probe, when a render node calls for one, runs while the main loop starts and the window
// is made.
#include <webkit2/webkit2.h>

#include <future>
#include <optional>
#include <string>
#include <vector>

#include "webview/rendering_path.hpp"

namespace moorhaven::webkitgtk {

// The GL renderer behind the machine's render node, through libEGL.so.1 (gpu_probe.cpp).
Result<std::string> render_node_gl_renderer();

// The machine itself: its render nodes (/dev/dri) and the GL renderer behind them (EGL).
class MachineGpu final : public GpuFacts {
 public:
  Result<std::vector<std::string>> render_node_drivers() override;
  Result<std::string> gl_renderer() override { return render_node_gl_renderer(); }
};

class RenderingPathChoice {
 public:
  RenderingPathChoice();
  // Gives `settings` the acceleration policy of the path. The first call waits for the
  // decision and logs its notes.
  void apply(WebKitSettings* settings);

 private:
  std::future<RenderingDecision> pending_;
  std::optional<RenderingPath> path_;
};

}  // namespace moorhaven::webkitgtk

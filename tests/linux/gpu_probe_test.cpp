#include <gtest/gtest.h>

#include "webkitgtk/rendering_path.hpp"

namespace moorhaven::webkitgtk {
namespace {

// The partial libEGL beside this test lists a render node but has no display, context
// or GL entry points.
TEST(GpuProbe, PartialEglFailsTheProbeNamingWhatIsMissing) {
  const Result<std::string> renderer = render_node_gl_renderer();
  ASSERT_FALSE(renderer);
  EXPECT_NE(renderer.error().message.find("eglGetPlatformDisplayEXT"), std::string::npos)
      << renderer.error().message;
}

}  // namespace
}  // namespace moorhaven::webkitgtk

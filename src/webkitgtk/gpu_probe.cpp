// The GL renderer behind the machine's render node, through EGL's device platform: the
// same driver the engine's compositing would load. libEGL is opened only here, and only
// on machines with a render node, so machines without one never map a GL driver for it.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <dlfcn.h>

#include <array>
#include <cstring>
#include <string>

#include "webkitgtk/rendering_path.hpp"

namespace moorhaven::webkitgtk {

namespace {

struct Egl {
  PFNEGLGETPROCADDRESSPROC get_proc = nullptr;

  template <class F>
  F get(const char* name) const {
    return reinterpret_cast<F>(get_proc(name));
  }
};

bool has_word(const char* list, const char* word) {
  if (!list) return false;
  const std::size_t length = std::strlen(word);
  for (const char* at = std::strstr(list, word); at; at = std::strstr(at + 1, word)) {
    if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
  }
  return false;
}

// The first device EGL knows that sits on a DRM render node.
Result<EGLDeviceEXT> render_node_device(const Egl& egl) {
  const char* client =
      egl.get<PFNEGLQUERYSTRINGPROC>("eglQueryString")(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!has_word(client, "EGL_EXT_device_enumeration") ||
      !has_word(client, "EGL_EXT_platform_device"))
    return fail("EGL cannot list devices");
  auto query_devices = egl.get<PFNEGLQUERYDEVICESEXTPROC>("eglQueryDevicesEXT");
  auto device_string = egl.get<PFNEGLQUERYDEVICESTRINGEXTPROC>("eglQueryDeviceStringEXT");
  std::array<EGLDeviceEXT, 16> devices{};
  EGLint count = 0;
  if (!query_devices || !device_string || !query_devices(devices.size(), devices.data(), &count))
    return fail("EGL cannot list devices");
  for (EGLint i = 0; i < count; ++i) {
    if (has_word(device_string(devices[i], EGL_EXTENSIONS), "EGL_EXT_device_drm_render_node") &&
        device_string(devices[i], EGL_DRM_RENDER_NODE_FILE_EXT))
      return devices[i];
  }
  return fail("no EGL device has a render node");
}

Result<std::string> renderer_of(const Egl& egl, EGLDisplay display) {
  auto choose_config = egl.get<PFNEGLCHOOSECONFIGPROC>("eglChooseConfig");
  auto create_context = egl.get<PFNEGLCREATECONTEXTPROC>("eglCreateContext");
  auto make_current = egl.get<PFNEGLMAKECURRENTPROC>("eglMakeCurrent");
  auto destroy_context = egl.get<PFNEGLDESTROYCONTEXTPROC>("eglDestroyContext");
  auto get_string = egl.get<PFNGLGETSTRINGPROC>("glGetString");
  if (!egl.get<PFNEGLBINDAPIPROC>("eglBindAPI")(EGL_OPENGL_ES_API)) return fail("no OpenGL ES");

  EGLConfig config = EGL_NO_CONFIG_KHR;
  const char* extensions =
      egl.get<PFNEGLQUERYSTRINGPROC>("eglQueryString")(display, EGL_EXTENSIONS);
  if (!has_word(extensions, "EGL_KHR_no_config_context")) {
    const EGLint wanted[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                             EGL_NONE};
    EGLint found = 0;
    if (!choose_config(display, wanted, &config, 1, &found) || found < 1)
      return fail("no OpenGL ES 2 configuration");
  }
  const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext context = create_context(display, config, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) return fail("cannot create a GL context");
  Result<std::string> renderer = fail("cannot make the GL context current");
  if (make_current(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    const auto* name =
        reinterpret_cast<const char*>(get_string ? get_string(GL_RENDERER) : nullptr);
    renderer = name ? Result<std::string>(name) : fail("GL names no renderer");
    make_current(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  destroy_context(display, context);
  return renderer;
}

}  // namespace

Result<std::string> MachineGpu::gl_renderer() {
  // Kept loaded: GL drivers do not expect to be unloaded, and the engine loads the same
  // library when it draws with the GPU.
  void* library = dlopen("libEGL.so.1", RTLD_LAZY | RTLD_LOCAL);
  if (!library) return fail("cannot load libEGL.so.1");
  Egl egl{reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(dlsym(library, "eglGetProcAddress"))};
  if (!egl.get_proc) return fail("libEGL.so.1 has no eglGetProcAddress");

  auto device = render_node_device(egl);
  if (!device) return std::unexpected(device.error());
  EGLDisplay display = egl.get<PFNEGLGETPLATFORMDISPLAYEXTPROC>("eglGetPlatformDisplayEXT")(
      EGL_PLATFORM_DEVICE_EXT, *device, nullptr);
  if (display == EGL_NO_DISPLAY ||
      !egl.get<PFNEGLINITIALIZEPROC>("eglInitialize")(display, nullptr, nullptr))
    return fail("cannot open the render node's EGL display");
  Result<std::string> renderer = renderer_of(egl, display);
  egl.get<PFNEGLTERMINATEPROC>("eglTerminate")(display);
  egl.get<PFNEGLRELEASETHREADPROC>("eglReleaseThread")();
  return renderer;
}

}  // namespace moorhaven::webkitgtk

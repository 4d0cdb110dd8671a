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

// The entry points the probe calls, every one of them found before any is called: a
// partial libEGL (a stub, a broken driver install) fails the probe instead of crashing
// the thread that decides the rendering path.
struct Egl {
  PFNEGLQUERYSTRINGPROC query_string = nullptr;
  PFNEGLQUERYDEVICESEXTPROC query_devices = nullptr;
  PFNEGLQUERYDEVICESTRINGEXTPROC device_string = nullptr;
  PFNEGLGETPLATFORMDISPLAYEXTPROC platform_display = nullptr;
  PFNEGLINITIALIZEPROC initialize = nullptr;
  PFNEGLTERMINATEPROC terminate = nullptr;
  PFNEGLRELEASETHREADPROC release_thread = nullptr;
  PFNEGLBINDAPIPROC bind_api = nullptr;
  PFNEGLCHOOSECONFIGPROC choose_config = nullptr;
  PFNEGLCREATECONTEXTPROC create_context = nullptr;
  PFNEGLMAKECURRENTPROC make_current = nullptr;
  PFNEGLDESTROYCONTEXTPROC destroy_context = nullptr;
  PFNGLGETSTRINGPROC get_string = nullptr;
};

Result<Egl> load_egl(void* library) {
  const auto get_proc =
      reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(dlsym(library, "eglGetProcAddress"));
  if (!get_proc) return fail("libEGL.so.1 has no eglGetProcAddress");
  Egl egl;
  std::string missing;
  const auto find = [&]<class F>(F& entry, const char* name) {
    entry = reinterpret_cast<F>(get_proc(name));
    if (!entry) missing += missing.empty() ? name : std::string(", ") + name;
  };
  find(egl.query_string, "eglQueryString");
  find(egl.query_devices, "eglQueryDevicesEXT");
  find(egl.device_string, "eglQueryDeviceStringEXT");
  find(egl.platform_display, "eglGetPlatformDisplayEXT");
  find(egl.initialize, "eglInitialize");
  find(egl.terminate, "eglTerminate");
  find(egl.release_thread, "eglReleaseThread");
  find(egl.bind_api, "eglBindAPI");
  find(egl.choose_config, "eglChooseConfig");
  find(egl.create_context, "eglCreateContext");
  find(egl.make_current, "eglMakeCurrent");
  find(egl.destroy_context, "eglDestroyContext");
  find(egl.get_string, "glGetString");
  if (!missing.empty()) return fail("libEGL.so.1 lacks " + missing);
  return egl;
}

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
  const char* client = egl.query_string(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!has_word(client, "EGL_EXT_device_enumeration") ||
      !has_word(client, "EGL_EXT_platform_device"))
    return fail("EGL cannot list devices");
  std::array<EGLDeviceEXT, 16> devices{};
  EGLint count = 0;
  if (!egl.query_devices(devices.size(), devices.data(), &count))
    return fail("EGL cannot list devices");
  for (EGLint i = 0; i < count; ++i) {
    if (has_word(egl.device_string(devices[i], EGL_EXTENSIONS), "EGL_EXT_device_drm_render_node") &&
        egl.device_string(devices[i], EGL_DRM_RENDER_NODE_FILE_EXT))
      return devices[i];
  }
  return fail("no EGL device has a render node");
}

Result<std::string> renderer_of(const Egl& egl, EGLDisplay display) {
  if (!egl.bind_api(EGL_OPENGL_ES_API)) return fail("no OpenGL ES");

  EGLConfig config = EGL_NO_CONFIG_KHR;
  const char* extensions = egl.query_string(display, EGL_EXTENSIONS);
  if (!has_word(extensions, "EGL_KHR_no_config_context")) {
    const EGLint wanted[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                             EGL_NONE};
    EGLint found = 0;
    if (!egl.choose_config(display, wanted, &config, 1, &found) || found < 1)
      return fail("no OpenGL ES 2 configuration");
  }
  const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext context = egl.create_context(display, config, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) return fail("cannot create a GL context");
  Result<std::string> renderer = fail("cannot make the GL context current");
  if (egl.make_current(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    const auto* name = reinterpret_cast<const char*>(egl.get_string(GL_RENDERER));
    renderer = name ? Result<std::string>(name) : fail("GL names no renderer");
    egl.make_current(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  egl.destroy_context(display, context);
  return renderer;
}

}  // namespace

Result<std::string> render_node_gl_renderer() {
  // Kept loaded: GL drivers do not expect to be unloaded, and the engine loads the same
  // library when it draws with the GPU.
  void* library = dlopen("libEGL.so.1", RTLD_LAZY | RTLD_LOCAL);
  if (!library) return fail("cannot load libEGL.so.1");
  const auto egl = load_egl(library);
  if (!egl) return std::unexpected(egl.error());

  auto device = render_node_device(*egl);
  if (!device) return std::unexpected(device.error());
  EGLDisplay display = egl->platform_display(EGL_PLATFORM_DEVICE_EXT, *device, nullptr);
  if (display == EGL_NO_DISPLAY || !egl->initialize(display, nullptr, nullptr))
    return fail("cannot open the render node's EGL display");
  Result<std::string> renderer = renderer_of(*egl, display);
  egl->terminate(display);
  egl->release_thread();
  return renderer;
}

}  // namespace moorhaven::webkitgtk

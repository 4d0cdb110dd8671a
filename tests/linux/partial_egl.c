/* A libEGL that lists one device on a render node and has nothing else: what a broken
   driver install or a stub library may look like to the GL probe. */
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <string.h>

static const char* query_string(EGLDisplay display, EGLint name) {
  (void)display;
  return name == EGL_EXTENSIONS ? "EGL_EXT_device_enumeration EGL_EXT_platform_device" : NULL;
}

static EGLBoolean query_devices(EGLint max, EGLDeviceEXT* devices, EGLint* count) {
  static int device;
  if (max > 0) devices[0] = &device;
  *count = max > 0 ? 1 : 0;
  return EGL_TRUE;
}

static const char* device_string(EGLDeviceEXT device, EGLint name) {
  (void)device;
  if (name == EGL_EXTENSIONS) return "EGL_EXT_device_drm_render_node";
  return name == EGL_DRM_RENDER_NODE_FILE_EXT ? "/dev/dri/renderD128" : NULL;
}

__eglMustCastToProperFunctionPointerType eglGetProcAddress(const char* name) {
  if (strcmp(name, "eglQueryString") == 0)
    return (__eglMustCastToProperFunctionPointerType)query_string;
  if (strcmp(name, "eglQueryDevicesEXT") == 0)
    return (__eglMustCastToProperFunctionPointerType)query_devices;
  if (strcmp(name, "eglQueryDeviceStringEXT") == 0)
    return (__eglMustCastToProperFunctionPointerType)device_string;
  return NULL;
}

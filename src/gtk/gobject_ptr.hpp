#pragma once
// Ownership of GLib objects and allocations, so that no backend function has to pair
// every g_object_ref with a g_object_unref by hand.
#include <glib-object.h>

#include <memory>
#include <utility>

namespace moorhaven::gtk {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};
struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
struct GBytesUnref {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};

// Holds one reference to a GObject.
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes over a reference the caller already owns (a "transfer full" return).
template <class T>
GObjectPtr<T> adopt(T* object) {
  return GObjectPtr<T>(object);
}
// Adds a reference of our own (a "transfer none" return we want to keep).
template <class T>
GObjectPtr<T> retain(T* object) {
  return GObjectPtr<T>(object ? static_cast<T*>(g_object_ref(object)) : nullptr);
}

using GCharPtr = std::unique_ptr<gchar, GFree>;
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;
using GBytesPtr = std::unique_ptr<GBytes, GBytesUnref>;

// Signal wiring that keeps the handler's type next to the signal it belongs to.
template <class Handler>
gulong connect(gpointer instance, const char* signal, Handler handler, gpointer data) {
  return g_signal_connect(instance, signal, G_CALLBACK(handler), data);
}

}  // namespace moorhaven::gtk

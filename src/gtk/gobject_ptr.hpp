#pragma once
// Ownership of GLib objects and allocations, so that no backend function has to pair
// every g_object_ref with a g_object_unref by hand.
#include <glib-object.h>

#include <memory>
#include <type_traits>
#include <utility>

#include "core/contain.hpp"
#include "gtk/ui_thread.hpp"

namespace moorhaven::gtk {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
// For the other boxed types, each with its own release function.
template <auto Release>
struct ReleaseWith {
  template <class T>
  void operator()(T* value) const {
    Release(value);
  }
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

// A value released by `Release`, e.g. Owned<WebKitUserScript, &webkit_user_script_unref>.
template <class T, auto Release>
using Owned = std::unique_ptr<T, ReleaseWith<Release>>;

using GCharPtr = Owned<gchar, &g_free>;
using GErrorPtr = Owned<GError, &g_error_free>;
using GBytesPtr = Owned<GBytes, &g_bytes_unref>;
using GVariantPtr = Owned<GVariant, &g_variant_unref>;
using GListPtr = Owned<GList, &g_list_free>;

namespace detail {
template <class R, class Body>
R run_guarded(Body&& body) noexcept {
  expect_ui_thread("GTK callback");
  if constexpr (std::is_void_v<R>) {
    contain("GTK callback", body);
  } else {
    // The answer that lets GTK carry on as if the handler were not there.
    return contain("GTK callback", R{}, body);
  }
}

template <auto Handler, class = decltype(Handler)>
struct Guarded;
template <auto Handler, class R, class... Args>
struct Guarded<Handler, R (*)(Args...)> {
  static R call(Args... args) noexcept {
    return run_guarded<R>([&] { return Handler(args...); });
  }
};

template <class Lambda, class = decltype(&Lambda::operator())>
struct GuardedLambda;
template <class Lambda, class R, class... Args>
struct GuardedLambda<Lambda, R (Lambda::*)(Args...) const> {
  static R call(Args... args) noexcept {
    return run_guarded<R>([&] { return Lambda{}(args...); });
  }
};
}  // namespace detail

// `Handler` as GTK and WebKit may call it: on the user-interface thread only, and with an
// exception it throws logged and stopped there rather than unwinding through C frames.
template <auto Handler>
inline constexpr auto guarded = &detail::Guarded<Handler>::call;

// The same for a lambda that captures nothing.
template <class Lambda>
constexpr auto guard(Lambda) {
  return &detail::GuardedLambda<Lambda>::call;
}

// Signal wiring that keeps the handler next to the signal it belongs to: connects
// `Handler`, guarded, to `signal` of `instance`.
template <auto Handler>
gulong connect(gpointer instance, const char* signal, gpointer data) {
  return g_signal_connect(instance, signal, G_CALLBACK(guarded<Handler>), data);
}

}  // namespace moorhaven::gtk

#pragma once
// Getting work onto GTK's main thread, from any thread.
#include <glib.h>

#include <functional>
#include <utility>

#include "gtk/gobject_ptr.hpp"

namespace moorhaven::webkitgtk {

namespace detail {
inline gboolean run_once(gpointer work) {
  (*static_cast<std::function<void()>*>(work))();
  return G_SOURCE_REMOVE;
}
inline void drop(gpointer work) {
  delete static_cast<std::function<void()>*>(work);
}
}  // namespace detail

// Runs `work` on the main thread: at once when called there, else as soon as the loop
// gets to it.
inline void run_on_main(std::function<void()> work) {
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, gtk::guarded<&detail::run_once>,
                             new std::function<void()>(std::move(work)), &detail::drop);
}

// Runs `work` on the main thread once the current event has been handled.
inline void run_on_idle(std::function<void()> work) {
  g_idle_add_full(G_PRIORITY_DEFAULT, gtk::guarded<&detail::run_once>,
                  new std::function<void()>(std::move(work)), &detail::drop);
}

}  // namespace moorhaven::webkitgtk

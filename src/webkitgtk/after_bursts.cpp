// Giving memory back after a burst of custom-scheme requests. A page that sends ten
// thousand command calls at once has this process hold as many requests, headers,
// bodies and replies for a moment; freed, they leave holes all through glibc's heap,
// which gives back only what lies above its last block in use. So once a burst has
// settled, the heap is trimmed.
#include <malloc.h>

#include "webkitgtk/burst_watch.hpp"
#include "webkitgtk/defaults.hpp"

namespace moorhaven::webkitgtk {

namespace {

constexpr const char* k_key = "moorhaven-after-bursts";

void trim() {
  malloc_trim(0);
}

}  // namespace

void note_scheme_request(WebKitWebContext* context) {
  auto* watch = static_cast<BurstWatch*>(g_object_get_data(G_OBJECT(context), k_key));
  if (!watch) {
    watch = new BurstWatch(&trim);
    g_object_set_data_full(G_OBJECT(context), k_key, watch,
                           [](gpointer data) { delete static_cast<BurstWatch*>(data); });
  }
  watch->note();
}

}  // namespace moorhaven::webkitgtk

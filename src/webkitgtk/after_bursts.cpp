// Giving memory back after a burst of custom-scheme requests. A page that sends ten
// thousand command calls at once has this process hold as many requests, headers,
// bodies and replies for a moment; freed, they leave holes all through glibc's heap,
// which gives back only what lies above its last block in use. So once a burst has
// settled, the heap is trimmed.
#include <malloc.h>

#include "webkitgtk/defaults.hpp"

namespace moorhaven::webkitgtk {

namespace {

constexpr const char* k_key = "moorhaven-after-bursts";
// Fewer requests than this are ordinary traffic: a page's few calls at load, a click.
constexpr unsigned k_burst_requests = 500;
// A burst has settled once a whole period has passed without a request.
constexpr guint k_quiet_ms = 1000;

struct Traffic {
  unsigned since_settled = 0;
  unsigned at_last_tick = 0;
  guint timer = 0;
};

gboolean on_tick(gpointer data) {
  auto* traffic = static_cast<Traffic*>(data);
  if (traffic->since_settled != traffic->at_last_tick) {
    traffic->at_last_tick = traffic->since_settled;
    return G_SOURCE_CONTINUE;
  }
  traffic->timer = 0;
  if (traffic->since_settled >= k_burst_requests) {
    malloc_trim(0);
  }
  traffic->since_settled = traffic->at_last_tick = 0;
  return G_SOURCE_REMOVE;
}

}  // namespace

void note_scheme_request(WebKitWebContext* context) {
  auto* traffic = static_cast<Traffic*>(g_object_get_data(G_OBJECT(context), k_key));
  if (!traffic) {
    traffic = new Traffic{};
    g_object_set_data_full(G_OBJECT(context), k_key, traffic, [](gpointer data) {
      auto* held = static_cast<Traffic*>(data);
      if (held->timer) g_source_remove(held->timer);
      delete held;
    });
  }
  ++traffic->since_settled;
  if (!traffic->timer) traffic->timer = g_timeout_add(k_quiet_ms, &on_tick, traffic);
}

}  // namespace moorhaven::webkitgtk

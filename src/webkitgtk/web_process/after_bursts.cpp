// Giving memory back after a burst of requests, in the web process. A page that sends
// ten thousand command calls at once leaves as many requests, responses, promises and
// callbacks behind in the JavaScript heap. The engine collects them only once the page
// allocates again, so an idle page would keep a hundred megabytes of garbage for good.
// Once a burst has gone quiet, the heap is collected in full and glibc's heap trimmed.
//
// Measured with bench/bridge: 10 s after four rounds of 1,000 sequential and 10,000
// concurrent calls, the web process kept ~110 MiB more than before; collected here,
// ~30 MiB. A full collection of that heap takes 5-100 ms on the web process's main
// thread, paid once, a second after the page's last request.
#include "webkitgtk/web_process/after_bursts.hpp"

#include <JavaScriptCore/JavaScript.h>
#include <dlfcn.h>
#include <malloc.h>

namespace moorhaven::webkitgtk::web_process {

namespace {

// Fewer requests than this are ordinary traffic: a page's load, a few calls, a click.
constexpr unsigned k_burst_requests = 500;
// A burst has settled once a whole period has passed without a request.
constexpr guint k_quiet_ms = 1000;

struct Traffic {
  WebKitWebExtension* extension = nullptr;
  guint64 page = 0;
  unsigned since_settled = 0;
  unsigned at_last_tick = 0;
  guint timer = 0;
};

Traffic g_traffic;

using CollectNow = void (*)(JSContextRef);

// JavaScriptCore's public JSGarbageCollect only tells the collector that garbage was
// abandoned; an idle page never gets to the collection it then schedules. The library
// also exports the synchronous full collection its own tests use, from a header it does
// not install: looked up at run time, so a build of the library without it falls back
// to the public call.
CollectNow full_collection() {
  static const CollectNow found =
      reinterpret_cast<CollectNow>(dlsym(RTLD_DEFAULT, "JSSynchronousGarbageCollectForDebugging"));
  return found ? found : &JSGarbageCollect;
}

void collect(const Traffic& traffic) {
  WebKitWebPage* page = webkit_web_extension_get_page(traffic.extension, traffic.page);
  if (!page) return;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  WebKitFrame* frame = webkit_web_page_get_main_frame(page);
  // Every page of the process shares one heap: one context collects it all.
  JSGlobalContextRef context = frame ? webkit_frame_get_javascript_global_context(frame) : nullptr;
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (!context) return;
  full_collection()(context);
  malloc_trim(0);
}

gboolean on_tick(gpointer) {
  Traffic& traffic = g_traffic;
  if (traffic.since_settled != traffic.at_last_tick) {
    traffic.at_last_tick = traffic.since_settled;
    return G_SOURCE_CONTINUE;
  }
  traffic.timer = 0;
  if (traffic.since_settled >= k_burst_requests) collect(traffic);
  traffic.since_settled = traffic.at_last_tick = 0;
  return G_SOURCE_REMOVE;
}

}  // namespace

void note_request(WebKitWebExtension* extension, WebKitWebPage* page) {
  Traffic& traffic = g_traffic;
  traffic.extension = extension;
  traffic.page = webkit_web_page_get_id(page);
  ++traffic.since_settled;
  if (!traffic.timer) traffic.timer = g_timeout_add(k_quiet_ms, &on_tick, nullptr);
}

}  // namespace moorhaven::webkitgtk::web_process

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

#include "webkitgtk/burst_watch.hpp"

namespace moorhaven::webkitgtk::web_process {

namespace {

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

// The page that sent the last request: every page of the process shares one heap, so
// one context collects it all.
WebKitWebExtension* g_extension = nullptr;
guint64 g_page = 0;

void collect() {
  WebKitWebPage* page = webkit_web_extension_get_page(g_extension, g_page);
  if (!page) return;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  WebKitFrame* frame = webkit_web_page_get_main_frame(page);
  JSGlobalContextRef context = frame ? webkit_frame_get_javascript_global_context(frame) : nullptr;
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (!context) return;
  full_collection()(context);
  malloc_trim(0);
}

BurstWatch g_watch(&collect);

}  // namespace

void note_request(WebKitWebExtension* extension, WebKitWebPage* page) {
  g_extension = extension;
  g_page = webkit_web_page_get_id(page);
  g_watch.note();
}

}  // namespace moorhaven::webkitgtk::web_process

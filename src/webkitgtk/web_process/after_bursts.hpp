#pragma once
// Giving the page's memory back once a burst of requests has gone quiet
// (after_bursts.cpp), in the web process.
#include <webkit2/webkit-web-extension.h>

namespace moorhaven::webkitgtk::web_process {

// Counts one request of `page`, which leaves the web process now.
void note_request(WebKitWebExtension* extension, WebKitWebPage* page);

}  // namespace moorhaven::webkitgtk::web_process

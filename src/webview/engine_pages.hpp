#pragma once
// The program's own pages for what the engine leaves to the host on Linux: a page whose
// web process died, and a page that failed to load. Both are HTML files built into the
// program; the values they show are escaped when they are filled in.
#include <string>
#include <string_view>

namespace moorhaven::pages {

enum class Stop {
  crashed,          // the web process ended abnormally
  exceeded_memory,  // the engine stopped it for using too much memory
};

// The page shown in place of a page whose process died. Its Reload button loads the
// document's own address again; nothing reloads by itself.
std::string crash_page(Stop why);

// The page shown for a failed load of `address`, with the engine's `reason`. Its Retry
// button loads the address again.
std::string load_error_page(std::string_view address, std::string_view reason);

// Text made safe for HTML element content and quoted attribute values.
std::string escape_html(std::string_view text);

}  // namespace moorhaven::pages

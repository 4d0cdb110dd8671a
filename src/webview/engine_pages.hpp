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

// Both pages stand in for `address` and their one button is a link to it: it loads the
// address again as a navigation of its own, which the navigation policy judges as any
// other. Nothing reloads by itself.

// The page shown in place of the page at `address` when its process died.
std::string crash_page(Stop why, std::string_view address);

// The page shown for a failed load of `address`, with the engine's `reason`.
std::string load_error_page(std::string_view address, std::string_view reason);

// Text made safe for HTML element content and quoted attribute values.
std::string escape_html(std::string_view text);

}  // namespace moorhaven::pages

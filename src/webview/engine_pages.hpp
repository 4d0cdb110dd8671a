#pragma once
// The program's own pages for what the engine leaves to the host on Linux: a page whose
// web process died, and a page that failed to load. Both are HTML files built into the
// program; the values they show are escaped when they are filled in.
#include <optional>
#include <string>
#include <string_view>

namespace moorhaven::pages {

enum class Stop {
  crashed,          // the web process ended abnormally
  exceeded_memory,  // the engine stopped it for using too much memory
};

// Both pages stand in for `address`, which they show as text only, shortened. Their one
// button is a link to the address given for it, which the backend picks (never one a
// page chose that the policy would not keep in the window); without one there is no
// button. The link is a navigation of its own, judged by the policy as any other.
// Nothing reloads by itself.

// The language the pages are written in: their texts are the English ones given to
// `translate` (none: English), and the page declares the language `tag` and its
// direction.
struct PageLanguage {
  std::string tag = "en";
  bool right_to_left = false;
  const char* (*translate)(const char* english) = nullptr;
};

// The page shown in place of the page at `address` when its process died.
std::string crash_page(Stop why, std::string_view address, std::optional<std::string_view> reload,
                       const PageLanguage& language = {});

// The page shown for a failed load of `address`, with the engine's `reason`.
std::string load_error_page(std::string_view address, std::string_view reason,
                            std::optional<std::string_view> retry,
                            const PageLanguage& language = {});

// Addresses longer than this are shown shortened, with an ellipsis in their middle.
inline constexpr std::size_t k_shown_address_bytes = 120;
std::string shortened(std::string_view text);

// Text made safe for HTML element content and quoted attribute values.
std::string escape_html(std::string_view text);

}  // namespace moorhaven::pages

/*
 * Lists the window shell's three built-in extensions in a fixed order, each a name with the page
 * script every document gets; no commands are attached here.
 */
#include "main/builtin_extensions.hpp"

#include "page_scripts/page_scripts.hpp"

namespace moorhaven {

std::vector<Extension> builtin_extensions() {
  std::vector<Extension> extensions(3);
  extensions[0].name = "path";
  extensions[0].init_script = std::string(scripts::path_script());
  extensions[1].name = "event";
  extensions[1].init_script = std::string(scripts::listeners_script());
  extensions[2].name = "window";
  extensions[2].init_script = std::string(scripts::drag_region_script());
  return extensions;
}

}  // namespace moorhaven

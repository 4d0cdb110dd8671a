#pragma once
#include <string_view>

namespace moorhaven {

// A failure before the main window exists: one diagnostic line on standard error,
// then the process ends at once with a failure status. No dialog, no clean-up.
[[noreturn]] void fatal_stop(std::string_view diagnostic);

}  // namespace moorhaven

#pragma once
#include <functional>
#include <string_view>

#include "core/result.hpp"

namespace moorhaven {

// Hands a target to the system's default handler: os::shell_open in the program, a
// recorder in tests. Injected wherever something may open an address outside the window.
using ShellOpen = std::function<Result<void>(std::string_view target)>;

}  // namespace moorhaven

#pragma once
#include <vector>

#include "bridge/extension.hpp"

namespace moorhaven {

// The window shell's own extensions whose page scripts every document gets, in order:
// path separators, listener removal, window drag regions. Their commands are not
// registered here: the permission gate refuses them before any look-up.
std::vector<Extension> builtin_extensions();

}  // namespace moorhaven

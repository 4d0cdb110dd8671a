#pragma once
// Window icons to and from the RGBA pixels the portable code keeps them in.
#include <cstdint>
#include <optional>

#include "context/app_context.hpp"
#include "win32/system.hpp"

namespace moorhaven::win32 {

// An icon made from RGBA pixels; null when the system refuses it.
UniqueIcon icon_from_rgba(const WindowIcon& icon);

// The RGBA pixels of `icon` at `width` x `height`; absent for a monochrome icon or when
// the system cannot read it.
std::optional<WindowIcon> rgba_from_icon(HICON icon, int width, int height);

}  // namespace moorhaven::win32

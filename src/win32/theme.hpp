#pragma once
// The system's light or dark choice for apps.
#include "platform/web_view_settings.hpp"

namespace moorhaven::win32 {

// The system's app theme: dark when the user chose dark apps, light otherwise (also on
// systems without the choice).
Theme system_theme();

}  // namespace moorhaven::win32

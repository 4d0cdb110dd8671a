#include "win32/theme.hpp"

#include "win32/system.hpp"

namespace moorhaven::win32 {

Theme system_theme() {
  // The Settings app's "app mode"; absent on systems (and Wine prefixes) without it.
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER,
                    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", 0,
                    KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) {
    return Theme::light;
  }
  const UniqueKey key(opened);
  DWORD light = 1;
  DWORD size = sizeof light;
  DWORD type = 0;
  if (RegQueryValueExW(key.get(), L"AppsUseLightTheme", nullptr, &type,
                       reinterpret_cast<BYTE*>(&light), &size) != ERROR_SUCCESS ||
      type != REG_DWORD) {
    return Theme::light;
  }
  return light == 0 ? Theme::dark : Theme::light;
}

}  // namespace moorhaven::win32

#include "win32/system.hpp"  // windows.h first

#include <commctrl.h>
#include <shellapi.h>

#include "webview2/engine.hpp"

namespace moorhaven::webview2 {
namespace {

constexpr wchar_t k_download_page[] =
    L"https://developer.microsoft.com/en-us/microsoft-edge/webview2/";

constexpr wchar_t k_content[] =
    L"Could not find the WebView2 Runtime.\n"
    L"\n"
    L"Make sure it is installed or download it from "
    L"<a href=\"https://developer.microsoft.com/en-us/microsoft-edge/webview2/\">"
    L"https://developer.microsoft.com/en-us/microsoft-edge/webview2/</a>\n"
    L"\n"
    L"You may have it installed on another user account, but it is not available for this one.\n";

HRESULT CALLBACK on_dialog_event(HWND, UINT notification, WPARAM, LPARAM, LONG_PTR) {
  // The text holds one link, ours: open the download page and keep the dialog up. The
  // shell reports its own failures; there is nothing more to do here.
  if (notification == TDN_HYPERLINK_CLICKED) {
    ShellExecuteW(nullptr, nullptr, k_download_page, nullptr, nullptr, SW_SHOWNORMAL);
  }
  return S_OK;
}

}  // namespace

void show_runtime_missing_dialog() {
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = nullptr;
  config.dwFlags = TDF_ENABLE_HYPERLINKS | TDF_ALLOW_DIALOG_CANCELLATION;
  config.dwCommonButtons = TDCBF_OK_BUTTON;
  config.pszWindowTitle = L"Error";
  config.pszMainIcon = TD_ERROR_ICON;
  config.pszMainInstruction = L"Error";
  config.pszContent = k_content;
  config.pfCallback = &on_dialog_event;
  // Whichever way the dialog ends (or fails to show), the caller reports the same error.
  int button = 0;
  TaskDialogIndirect(&config, &button, nullptr, nullptr);
}

}  // namespace moorhaven::webview2

#include "webview2/engine.hpp"

#include <objbase.h>
#include <ole2.h>

#include <string>

#include "webview2/await.hpp"
#include "webview2/web_view.hpp"

namespace moorhaven::webview2 {
using win32::os_error;

Result<void> create_folder_with_parents(const std::wstring& folder) {
  if (CreateDirectoryW(folder.c_str(), nullptr)) return {};
  DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS) {
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
    return std::unexpected(os_error(error));
  }
  if (error != ERROR_PATH_NOT_FOUND) return std::unexpected(os_error(error));
  // A parent is missing: make it (what comes before the last '\'), then try again. A
  // drive ("C:") or a share's root cannot be made.
  const std::size_t cut = folder.find_last_of(L'\\');
  if (cut == std::wstring::npos || cut == 0) return std::unexpected(os_error(error));
  const std::wstring parent = folder.substr(0, cut);
  if (parent.back() == L':' || parent.back() == L'\\') return std::unexpected(os_error(error));
  if (auto made = create_folder_with_parents(parent); !made) return made;
  if (CreateDirectoryW(folder.c_str(), nullptr)) return {};
  error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS) return {};
  return std::unexpected(os_error(error));
}

Result<std::shared_ptr<WebView>> WebView2Engine::create_web_view(Window& parent,
                                                                 WebViewSettings settings) {
  if (!loader_.runtime_installed()) {
    show_runtime_missing_dialog();
    return fail("Could not find the webview runtime, make sure it is installed");
  }

  // The engine keeps the profile (the member's sign-in) in this folder from run to run.
  if (settings.data_folder) {
    const auto folder = win32::to_native_path(*settings.data_folder);
    if (!folder) return fail("the profile folder is not UTF-8");
    if (GetFileAttributesW(folder->c_str()) == INVALID_FILE_ATTRIBUTES) {
      if (auto made = create_folder_with_parents(*folder); !made) {
        return std::unexpected(made.error());
      }
    }
  }

  // Drag and drop needs OLE on top of COM (the apartment was entered with the
  // user-interface thread); only the drop target uses it.
  if (settings.drag_drop_handler) {
    if (const HRESULT result = OleInitialize(nullptr); FAILED(result)) {
      return std::unexpected(engine_error(result));
    }
  }

  auto* window = dynamic_cast<win32::Win32Window*>(&parent);
  if (!window) return fail("failed to create webview: not a window of this shell");
  auto view = std::make_shared<HostWebView>(std::move(settings), *window);
  if (auto created = view->create(loader_); !created) return std::unexpected(created.error());
  return view;
}

}  // namespace moorhaven::webview2

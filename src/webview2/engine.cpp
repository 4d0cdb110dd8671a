#include "webview2/engine.hpp"

#include <objbase.h>

#include <cstdio>
#include <string>

namespace moorhaven::webview2 {
namespace {

using win32::os_error;

// The executable's own folder, with a trailing separator.
std::wstring executable_folder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);  // truncated: a long path
  }
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

}  // namespace

Loader::Loader() {
  const std::wstring folder = executable_folder();
  if (folder.empty()) return;
  const std::wstring path = folder + L"WebView2Loader.dll";
  module_.reset(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  using GetVersion = HRESULT STDAPICALLTYPE(PCWSTR, LPWSTR*);
  const auto get_version = win32::find_function<GetVersion>(
      module_.get(), "GetAvailableCoreWebView2BrowserVersionString");
  if (get_version == nullptr) return;
  // No browser folder: the loader looks for the installed runtime. Only the answer
  // matters, not the version text.
  wchar_t* version = nullptr;
  const HRESULT result = get_version(nullptr, &version);
  const win32::CoTaskMemPtr<wchar_t> owned(version);
  runtime_installed_ = SUCCEEDED(result);
}

Result<void> create_folder_with_parents(const std::filesystem::path& folder) {
  if (CreateDirectoryW(folder.c_str(), nullptr)) return {};
  DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS) {
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
    return std::unexpected(os_error(error));
  }
  if (error != ERROR_PATH_NOT_FOUND) return std::unexpected(os_error(error));
  // A parent is missing: make it, then try again.
  const std::filesystem::path parent = folder.parent_path();
  if (parent.empty() || parent == folder) return std::unexpected(os_error(error));
  if (auto made = create_folder_with_parents(parent); !made) return made;
  if (CreateDirectoryW(folder.c_str(), nullptr)) return {};
  error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS) return {};
  return std::unexpected(os_error(error));
}

Result<std::shared_ptr<WebView>> WebView2Engine::create_web_view([[maybe_unused]] Window& parent,
                                                                 WebViewSettings settings) {
  if (!loader_.runtime_installed()) {
    show_runtime_missing_dialog();
    return fail("Could not find the webview runtime, make sure it is installed");
  }

  // The engine keeps the profile (the member's sign-in) in this folder from run to run.
  if (settings.data_folder &&
      GetFileAttributesW(settings.data_folder->c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (auto made = create_folder_with_parents(*settings.data_folder); !made) {
      return std::unexpected(made.error());
    }
  }

  // The user-interface thread is a single-threaded apartment: the engine's objects
  // live there and call back there.
  if (const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); FAILED(result)) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
    return fail(
        std::string("failed to create webview: WebView2 error: COM initialisation failed (") +
        code + ")");
  }

  return fail(
      "failed to create webview: the WebView2 environment and controller are not built into this "
      "version yet");
}

}  // namespace moorhaven::webview2

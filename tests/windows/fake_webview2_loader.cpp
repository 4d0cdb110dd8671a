// Stands in for Microsoft's WebView2Loader.dll beside the executable in the Wine tests.
// It answers the runtime question and starts environments from the runtime DLL named by
// FAKE_WEBVIEW2_RUNTIME_DLL (the stand-in runtime), as the real loader would start the
// runtime it found; with FAKE_WEBVIEW2_ABSENT set it answers as a loader that finds none.
#include <windows.h>

#include <cstring>

#include "webview2/com.hpp"

namespace {

bool runtime_absent() {
  return GetEnvironmentVariableW(L"FAKE_WEBVIEW2_ABSENT", nullptr, 0) != 0;
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE
    GetAvailableCoreWebView2BrowserVersionString(PCWSTR, LPWSTR* version) {
  *version = nullptr;
  if (runtime_absent()) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  static constexpr wchar_t k_version[] = L"120.0.2210.91";
  auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc(sizeof k_version));
  if (copy == nullptr) return E_OUTOFMEMORY;
  std::memcpy(copy, k_version, sizeof k_version);
  *version = copy;
  return S_OK;
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"FAKE_WEBVIEW2_RUNTIME_DLL", path, MAX_PATH);
  if (runtime_absent() || length == 0 || length >= MAX_PATH) {
    return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  }
  // Kept loaded for the rest of the process, as the runtime's objects live in it.
  HMODULE runtime = LoadLibraryW(path);
  const auto create =
      reinterpret_cast<PFN_CreateWebViewEnvironmentWithOptionsInternal>(reinterpret_cast<void*>(
          GetProcAddress(runtime, "CreateWebViewEnvironmentWithOptionsInternal")));
  if (create == nullptr) return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  return create(true, 0, user_data_folder, options, handler);
}

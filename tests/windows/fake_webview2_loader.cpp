// Stands in for Microsoft's WebView2Loader.dll in the Wine tests, which have no WebView2
// runtime: it answers the runtime question so that the client goes past its runtime
// check. With FAKE_WEBVIEW2_ABSENT set it answers as a loader that finds no runtime.
#include <windows.h>

#include <cstring>

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE
    GetAvailableCoreWebView2BrowserVersionString(PCWSTR, LPWSTR* version) {
  *version = nullptr;
  if (GetEnvironmentVariableW(L"FAKE_WEBVIEW2_ABSENT", nullptr, 0) != 0) {
    return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  }
  static constexpr wchar_t k_version[] = L"120.0.2210.91";
  auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc(sizeof k_version));
  if (copy == nullptr) return E_OUTOFMEMORY;
  std::memcpy(copy, k_version, sizeof k_version);
  *version = copy;
  return S_OK;
}

#include "webview2/environment_options.hpp"

#include <utility>

namespace moorhaven::webview2 {
namespace {

// Absent settings read as null, as the engine's own defaults do.
HRESULT copy_or_null(const std::wstring& text, LPWSTR* out) {
  if (out && text.empty()) {
    *out = nullptr;
    return S_OK;
  }
  return copy_string(text, out);
}

class EnvironmentOptions final : public ICoreWebView2EnvironmentOptions,
                                 public ICoreWebView2EnvironmentOptions6,
                                 public ICoreWebView2EnvironmentOptions8 {
 public:
  explicit EnvironmentOptions(EnvironmentSettings settings) : s_(std::move(settings)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == __uuidof(IUnknown) || iid == __uuidof(ICoreWebView2EnvironmentOptions)) {
      *out = static_cast<ICoreWebView2EnvironmentOptions*>(this);
    } else if (iid == __uuidof(ICoreWebView2EnvironmentOptions6)) {
      *out = static_cast<ICoreWebView2EnvironmentOptions6*>(this);
    } else if (iid == __uuidof(ICoreWebView2EnvironmentOptions8)) {
      *out = static_cast<ICoreWebView2EnvironmentOptions8*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++count_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --count_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
    return copy_or_null(s_.additional_browser_arguments, value);
  }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override {
    return put(s_.additional_browser_arguments, value);
  }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override {
    return copy_or_null(s_.language, value);
  }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override { return put(s_.language, value); }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    return copy_string(s_.target_compatible_browser_version, value);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override {
    return put(s_.target_compatible_browser_version, value);
  }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
    if (!allow) return E_POINTER;
    *allow = single_sign_on_ ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) override {
    single_sign_on_ = allow != FALSE;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_AreBrowserExtensionsEnabled(BOOL* value) override {
    if (!value) return E_POINTER;
    *value = s_.browser_extensions ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AreBrowserExtensionsEnabled(BOOL value) override {
    s_.browser_extensions = value != FALSE;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_ScrollBarStyle(COREWEBVIEW2_SCROLLBAR_STYLE* value) override {
    if (!value) return E_POINTER;
    *value = s_.scroll_bar_style;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_ScrollBarStyle(COREWEBVIEW2_SCROLLBAR_STYLE value) override {
    s_.scroll_bar_style = value;
    return S_OK;
  }

 private:
  static HRESULT put(std::wstring& field, LPCWSTR value) {
    field = value ? value : L"";
    return S_OK;
  }

  EnvironmentSettings s_;
  // The member signs in to the site itself, never with the system's account.
  bool single_sign_on_ = false;
  std::atomic<ULONG> count_ = 1;
};

}  // namespace

ComPtr<ICoreWebView2EnvironmentOptions> make_environment_options(EnvironmentSettings settings) {
  ComPtr<ICoreWebView2EnvironmentOptions> options;
  *options.put() = new EnvironmentOptions(std::move(settings));
  return options;
}

std::wstring user_interface_language() {
  wchar_t name[32] = {};  // LOCALE_NAME_MAX_LENGTH would be 85; 32 holds every UI language
  const int length = LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name, 32,
                                      LOCALE_ALLOW_NEUTRAL_NAMES);
  return length > 0 ? std::wstring(name) : std::wstring();
}

}  // namespace moorhaven::webview2

/*
 * Implements the environment options object that the engine reads at startup. It is a
 * reference-counted COM object holding its own copy of an EnvironmentSettings, and one
 * QueryInterface answers for all three option interfaces. Getters hand out copies of the stored
 * values, and setters overwrite them in place. Single sign-on is kept outside the settings and
 * starts off. make_environment_options wraps a new object for the engine, and
 * user_interface_language reads the user's interface language as a locale name.
 */
#include "webview2/environment_options.hpp"

#include <utility>

#include "core/contain.hpp"
#include "webview2/com_object.hpp"

namespace moorhaven::webview2 {
namespace {

// Absent settings read as null, as the engine's own defaults do.
HRESULT copy_or_null(const std::wstring& text, LPWSTR* out) {
  // An empty string means "not set", so the caller gets null rather than an allocated empty
  // string; a null out goes on to copy_string.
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
    return query_interface<ICoreWebView2EnvironmentOptions, ICoreWebView2EnvironmentOptions6,
                           ICoreWebView2EnvironmentOptions8>(this, iid, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return count_.add(); }
  ULONG STDMETHODCALLTYPE Release() override { return count_.release(this); }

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
    // Unlike the language and arguments getters, an empty version is not turned into null here.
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
    // Any nonzero BOOL counts as true, not just TRUE.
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
  // The only setter that allocates, hence the only one that can throw.
  static HRESULT put(std::wstring& field, LPCWSTR value) noexcept {
    // An allocation failure in the assignment is contained and reported as E_OUTOFMEMORY, so no
    // exception crosses the COM call. A null value is stored as empty, which copy_or_null then
    // reports back as null.
    return contain("the environment options", E_OUTOFMEMORY, [&] {
      field = value ? value : L"";
      return S_OK;
    });
  }

  EnvironmentSettings s_;
  // The member signs in to the site itself, never with the system's account.
  bool single_sign_on_ = false;
  RefCount count_;
};

}  // namespace

ComPtr<ICoreWebView2EnvironmentOptions> make_environment_options(EnvironmentSettings settings) {
  ComPtr<ICoreWebView2EnvironmentOptions> options;
  *options.put() = new EnvironmentOptions(std::move(settings));
  return options;
}

std::wstring user_interface_language() {
  wchar_t name[32] = {};  // LOCALE_NAME_MAX_LENGTH would be 85; 32 holds every UI language
  // LOCALE_ALLOW_NEUTRAL_NAMES lets a language with no region still yield a name (such as "fr")
  // instead of failing.
  const int length = LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name, 32,
                                      LOCALE_ALLOW_NEUTRAL_NAMES);
  // A length of 0 means the conversion failed, so the result is empty.
  return length > 0 ? std::wstring(name) : std::wstring();
}

}  // namespace moorhaven::webview2

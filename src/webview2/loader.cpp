#include "webview2/loader.hpp"

#include <optional>
#include <type_traits>
#include <vector>

#include "webview2/loader_rules.hpp"

namespace moorhaven::webview2 {
namespace {

// Where a runtime keeps the DLL that starts it, inside its version folder.
constexpr wchar_t k_runtime_dll[] = L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";

// The entry points, as find_function takes them.
using CreateInternal = std::remove_pointer_t<PFN_CreateWebViewEnvironmentWithOptionsInternal>;
using CreateWithOptions = std::remove_pointer_t<PFN_CreateCoreWebView2EnvironmentWithOptions>;
using GetVersion = std::remove_pointer_t<PFN_GetAvailableCoreWebView2BrowserVersionString>;

std::wstring executable_path() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);  // truncated: a long path
  }
}

bool is_file(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// An environment variable; absent when unset or empty.
std::optional<std::wstring> environment(const wchar_t* name) {
  std::wstring value(64, L'\0');
  for (;;) {
    const DWORD length =
        GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) return std::nullopt;
    if (length < value.size()) {
      value.resize(length);
      return value;
    }
    value.resize(length);  // too small: length counts the terminator
  }
}

// A text value (REG_SZ, REG_EXPAND_SZ with its variables expanded, or REG_DWORD as
// decimal) from the view that `view` selects (0 or KEY_WOW64_32KEY).
std::optional<std::wstring> registry_value(HKEY root, const std::wstring& key, const wchar_t* name,
                                           REGSAM view) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE | view, &opened) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const win32::UniqueKey owned(opened);
  std::optional<std::wstring> text;
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(owned.get(), name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
    std::vector<BYTE> data(size + sizeof(wchar_t));  // room for a missing terminator
    if (RegQueryValueExW(owned.get(), name, nullptr, &type, data.data(), &size) == ERROR_SUCCESS) {
      if (type == REG_DWORD && size == sizeof(DWORD)) {
        text = std::to_wstring(*reinterpret_cast<const DWORD*>(data.data()));
      } else if (type == REG_SZ || type == REG_EXPAND_SZ) {
        text = std::wstring(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
        text->resize(text->find(L'\0') == std::wstring::npos ? text->size() : text->find(L'\0'));
      }
    }
  }
  if (text && type == REG_EXPAND_SZ) {
    const DWORD length = ExpandEnvironmentStringsW(text->c_str(), nullptr, 0);
    std::wstring expanded(length, L'\0');
    if (length > 0 && ExpandEnvironmentStringsW(text->c_str(), expanded.data(), length) == length) {
      expanded.resize(length - 1);
      text = std::move(expanded);
    }
  }
  if (text && text->empty()) return std::nullopt;
  return text;
}

// One of the runtime's overrides: its environment variable, else the administrator's
// policy for this executable (or for every executable, where the setting allows that).
class Overrides {
 public:
  explicit Overrides(const std::wstring& executable_name) : executable_name_(executable_name) {}

  std::optional<std::wstring> get(const wchar_t* variable, const wchar_t* policy,
                                  bool any_executable = true) const {
    if (auto value = environment(variable)) return value;
    const std::wstring key =
        std::wstring(L"Software\\Policies\\Microsoft\\Edge\\WebView2\\") + policy;
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
      if (auto value = registry_value(root, key, executable_name_.c_str(), 0)) return value;
      if (!any_executable) continue;
      if (auto value = registry_value(root, key, L"*", 0)) return value;
    }
    return std::nullopt;
  }

 private:
  const std::wstring& executable_name_;
};

}  // namespace

RuntimeLoader::RuntimeLoader() {
  const std::wstring path = executable_path();
  const std::size_t name = path.find_last_of(L"\\/") + 1;
  executable_name_ = path.substr(name);
  if (!use_microsoft_loader(path.substr(0, name))) search_runtime(path.substr(0, name));
}

// Microsoft's loader, when it sits beside the executable: loaded by its full path, never
// from the search path, where anyone could have put a file of that name.
bool RuntimeLoader::use_microsoft_loader(const std::wstring& executable_folder) {
  if (executable_folder.empty()) return false;
  const std::wstring path = executable_folder + L"WebView2Loader.dll";
  win32::UniqueLibrary module(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  const auto get_version = win32::find_function<GetVersion>(
      module.get(), "GetAvailableCoreWebView2BrowserVersionString");
  if (get_version == nullptr ||
      win32::find_function<CreateWithOptions>(
          module.get(), "CreateCoreWebView2EnvironmentWithOptions") == nullptr) {
    return false;
  }
  wchar_t* version = nullptr;
  const HRESULT result = get_version(nullptr, &version);
  const win32::CoTaskMemPtr<wchar_t> owned(version);
  installed_ = SUCCEEDED(result);
  if (installed_ && version != nullptr) version_ = version;
  module_ = std::move(module);
  module_path_ = path;
  microsoft_loader_ = true;
  return true;
}

void RuntimeLoader::search_runtime(const std::wstring& executable_folder) {
  const Overrides overrides(executable_name_);

  // A runtime folder named by the user (a fixed-version runtime) is the only candidate.
  if (const auto given =
          overrides.get(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", L"BrowserExecutableFolder")) {
    const std::wstring folder = resolve_browser_folder(*given, executable_folder);
    const std::wstring dll = folder + k_runtime_dll;
    if (!is_file(dll)) return;
    installed_ = true;
    runtime_type_ = 1;
    module_path_ = dll;
    // A fixed-version runtime's folder is usually named after its version.
    if (usable_runtime_version(folder)) {
      version_ = folder.substr(folder.find_last_of(L"\\/") + 1);
    }
    return;
  }

  const ChannelOverrides channel_overrides{
      overrides.get(L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", L"ReleaseChannelPreference"),
      overrides.get(L"WEBVIEW2_CHANNEL_SEARCH_KIND", L"ChannelSearchKind"),
      overrides.get(L"WEBVIEW2_RELEASE_CHANNELS", L"ReleaseChannels"),
  };
  for (const Channel channel : channel_search_order(channel_overrides)) {
    const ChannelInfo& info = channel_info(channel);
    const std::wstring key =
        std::wstring(L"Software\\Microsoft\\EdgeUpdate\\ClientState\\") + info.guid;
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
      // The installer writes the 32-bit view; an entry only in the 64-bit one is stale.
      const auto folder = registry_value(root, key, L"EBWebView", KEY_WOW64_32KEY);
      if (!folder || !usable_runtime_version(*folder)) continue;
      const std::wstring dll = *folder + k_runtime_dll;
      if (!is_file(dll)) continue;
      installed_ = true;
      runtime_type_ = 0;
      module_path_ = dll;
      version_ = folder->substr(folder->find_last_of(L"\\/") + 1) + info.suffix;
      return;
    }
  }
}

HRESULT RuntimeLoader::create_environment(
    PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  if (microsoft_loader_) {
    const auto create = win32::find_function<CreateWithOptions>(
        module_.get(), "CreateCoreWebView2EnvironmentWithOptions");
    return create(nullptr, user_data_folder, options, handler);
  }
  if (!installed_) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);

  // The user's choice of profile folder wins over the program's, as with Microsoft's
  // loader; a policy may name it only for this executable.
  const Overrides overrides(executable_name_);
  const auto chosen_folder =
      overrides.get(L"WEBVIEW2_USER_DATA_FOLDER", L"UserDataFolder", /*any_executable=*/false);
  if (chosen_folder) user_data_folder = chosen_folder->c_str();

  // The runtime must stay loaded while any of its objects lives: keep it until the
  // loader goes.
  if (!module_) {
    module_.reset(LoadLibraryExW(module_path_.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    if (!module_) return HRESULT_FROM_WIN32(GetLastError());
  }
  const auto create = win32::find_function<CreateInternal>(
      module_.get(), "CreateWebViewEnvironmentWithOptionsInternal");
  if (create == nullptr) return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  return create(true, runtime_type_, user_data_folder, options, handler);
}

}  // namespace moorhaven::webview2

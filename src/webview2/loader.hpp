#pragma once
// Finds the installed WebView2 runtime and starts environments from it. Microsoft's
// WebView2Loader.dll does this when it sits beside the executable; without it the
// program searches for the runtime itself, so that Moorhaven.exe runs as a single file.
#include <string>

#include "webview2/com.hpp"
#include "win32/system.hpp"

namespace moorhaven::webview2 {

class RuntimeLoader {
 public:
  // Searches once; never throws. A runtime that appears later is seen by the next start.
  RuntimeLoader();
  RuntimeLoader(const RuntimeLoader&) = delete;
  RuntimeLoader& operator=(const RuntimeLoader&) = delete;

  // The runtime check of start-up: true only when a runtime was found.
  bool runtime_installed() const { return installed_; }
  // The runtime's version as the engine reports it ("131.0.2903.146", "122.0.2365.8
  // beta"); empty when none was found or the version cannot be read.
  const std::wstring& version() const { return version_; }
  // Where the runtime is started from, for diagnostics: Microsoft's loader or the
  // runtime's own DLL; empty when none was found.
  const std::wstring& module_path() const { return module_path_; }

  // Same contract as CreateCoreWebView2EnvironmentWithOptions with no browser folder:
  // the result arrives through the handler. The runtime module stays loaded for the
  // loader's lifetime. With no runtime, fails with HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)
  // and never calls the handler.
  HRESULT create_environment(PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
                             ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

 private:
  bool use_microsoft_loader(const std::wstring& executable_folder);
  void search_runtime(const std::wstring& executable_folder);

  // Microsoft's loader when present, else the runtime's DLL once an environment is made.
  win32::UniqueLibrary module_;
  bool microsoft_loader_ = false;
  bool installed_ = false;
  // How the runtime was found: 0 = installed (registry), 1 = a folder given by the user.
  int runtime_type_ = 0;
  std::wstring version_;
  std::wstring module_path_;
  // The executable's file name, which the administrator's policies are keyed by.
  std::wstring executable_name_;
};

}  // namespace moorhaven::webview2

// The scenario: one JSON object per line, read when the environment is made and played
// once the web view navigates to its start address. Lines:
//   {"fail": "<Interface>.<Method>", "result": "0x80004005"}   that call fails (at once)
//   {"withhold": "<Interface>"}                no object answers for it (an older runtime);
//                                              a name com.hpp does not know is an error
//   {"navigate": "<address>"}                  NavigationStarting, as a click would start it:
//                                              IsUserInitiated TRUE; with these keys as well
//     "user_initiated": false                  no gesture started it (the page's own)
//     "redirects": ["<address>", ...]          server redirects, each announced again with
//                                              IsRedirected TRUE and the same navigation id
//                                              while the program lets the navigation go on
//     "redirect_user_initiated": <bool>        IsUserInitiated of those announcements
//                                              (unless given: as the first announcement's)
//     "failing": ["put_Cancel", ...]           these methods of the event's arguments fail
//                                              (get_IsUserInitiated, get_IsRedirected,
//                                              get_NavigationId, put_Cancel)
//   Other keys of a navigate line ("expect", "handed_out", "check") are for
//   check_standin_log.py.
//   {"request": "<address>", "method": "POST", "headers": {...}, "body": "<text>"}
//                                              WebResourceRequested, where a filter matches
//   {"message": "<text>", "source": "<address of the posting document>"}
//   {"new_window": "<address>"}                NewWindowRequested
//   {"close": true}                            WindowCloseRequested (window.close())
//   {"theme": "dark" | "light"}                the system's app theme changes
//   {"engine_window": true}                    the engine makes another window in the container
//   {"drop_target": true}                      logs how many engine windows have a drop target
//   {"drag": ["<path>", ...], "text": "<text>", "at": [x, y], "drop": true}
//                                              a drag over the engine's window: enter, over,
//                                              then drop (or leave without "drop")
//   {"wait": <milliseconds>}
// "{invoke-key}" in a header value, a body or a message stands for the key of the invoke script the
// program registered, which a page has. Lines starting with # are comments.
#include <ole2.h>
#include <algorithm>
#include <cstdio>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine.hpp"

namespace standin {
namespace {

using nlohmann::json;

std::vector<json> g_steps;
std::vector<IID> g_withheld;
bool g_scenario_faulty = false;

void withhold(const std::string& name) {
  if (const IID* iid = iid_named(name)) return g_withheld.push_back(*iid);
  log_line("scenario error: no interface named " + name + " to withhold");
  g_scenario_faulty = true;
}

// The methods a navigate line asks to fail that the event's arguments cannot fail.
std::vector<std::string> failing_methods(const json& step) {
  static const std::vector<std::string> k_can_fail = {"get_IsUserInitiated", "get_IsRedirected",
                                                      "get_NavigationId", "put_Cancel"};
  std::vector<std::string> unknown;
  if (!step.contains("failing")) return unknown;
  for (const json& method : step["failing"]) {
    const std::string name = method.is_string() ? method.get<std::string>() : method.dump();
    if (std::find(k_can_fail.begin(), k_can_fail.end(), name) == k_can_fail.end())
      unknown.push_back(name);
  }
  return unknown;
}

std::string read_file(const std::wstring& path) {
  std::string text;
  if (FILE* file = _wfopen(path.c_str(), L"rb")) {
    char buffer[4096];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
      text.append(buffer, read);
    std::fclose(file);
  } else {
    log_line("scenario cannot be read");
  }
  return text;
}

std::wstring with_key(const std::string& text, const std::wstring& key) {
  std::wstring wide = to_wide(text);
  static constexpr std::wstring_view k_placeholder = L"{invoke-key}";
  for (std::size_t at; (at = wide.find(k_placeholder)) != std::wstring::npos;) {
    wide.replace(at, k_placeholder.size(), key);
  }
  return wide;
}

void set_theme(bool dark) {
  const DWORD light = dark ? 0 : 1;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER,
                      L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", 0,
                      nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) == ERROR_SUCCESS) {
    RegSetValueExW(key, L"AppsUseLightTheme", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&light),
                   sizeof light);
    RegSetValueExW(key, L"SystemUsesLightTheme", 0, REG_DWORD,
                   reinterpret_cast<const BYTE*>(&light), sizeof light);
    RegCloseKey(key);
  }
  log_line(std::string("event theme ") + (dark ? "dark" : "light"));
  // What Windows sends every top-level window when the user switches the app theme.
  SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                      reinterpret_cast<LPARAM>(L"ImmersiveColorSet"), SMTO_ABORTIFHUNG, 2000,
                      nullptr);
}

// Whether a drop target is registered on `window`: registering a second one is refused.
bool drop_target_registered(HWND window) {
  struct Probe final : IDropTarget {
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
      if (iid == IID_IUnknown || iid == IID_IDropTarget) {
        *out = this;
        return S_OK;
      }
      *out = nullptr;
      return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD*) override {
      return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }
  } probe;
  const HRESULT result = RegisterDragDrop(window, &probe);
  if (SUCCEEDED(result)) RevokeDragDrop(window);
  return result == DRAGDROP_E_ALREADYREGISTERED;
}

void log_drop_targets() {
  if (engine_windows().empty()) return log_line("event drop target: no engine window");
  std::size_t registered = 0;
  for (HWND window : engine_windows()) {
    if (drop_target_registered(window)) ++registered;
  }
  log_line("event drop targets on the engine windows: " + std::to_string(registered) + " of " +
           std::to_string(engine_windows().size()));
}

void play_from(Ref<WebView> view, std::size_t index) {
  if (index >= g_steps.size()) return log_line("scenario done");
  const json& step = g_steps[index];
  auto next = [view, index] { post([view, index] { play_from(view, index + 1); }); };
  if (view->closed && !step.contains("wait")) {
    log_line("scenario stopped: the web view is closed");
    return;
  }
  try {
    if (step.contains("navigate")) {
      ScriptedNavigation navigation;
      navigation.uri = to_wide(step["navigate"].get<std::string>());
      navigation.user_initiated = step.value("user_initiated", true);
      for (const json& hop : step.value("redirects", json::array()))
        navigation.redirects.push_back(to_wide(hop.get<std::string>()));
      navigation.redirect_user_initiated =
          step.value("redirect_user_initiated", navigation.user_initiated);
      navigation.failing = step.value("failing", std::vector<std::string>{});
      view->raise_navigation(navigation);
    } else if (step.contains("request")) {
      const std::wstring key = view->invoke_key();
      ScriptedRequest request{to_wide(step.value("method", "GET")),
                              to_wide(step["request"].get<std::string>()),
                              {},
                              to_utf8(with_key(step.value("body", ""), key))};
      const json headers = step.value("headers", json::object());
      for (const auto& [name, value] : headers.items()) {
        request.headers.emplace_back(to_wide(name), with_key(value.get<std::string>(), key));
      }
      return view->raise_web_resource_requested(request, next);
    } else if (step.contains("message")) {
      view->raise_web_message(to_wide(step.value("source", "")),
                              with_key(step["message"].get<std::string>(), view->invoke_key()));
    } else if (step.contains("new_window")) {
      view->raise_new_window(to_wide(step["new_window"].get<std::string>()));
    } else if (step.contains("close")) {
      view->raise_window_close();
    } else if (step.contains("theme")) {
      set_theme(step["theme"] == "dark");
    } else if (step.contains("engine_window")) {
      add_engine_window();
    } else if (step.contains("drop_target")) {
      log_drop_targets();
    } else if (step.contains("drag")) {
      std::vector<std::wstring> files;
      for (const json& file : step["drag"]) files.push_back(to_wide(file.get<std::string>()));
      const json at = step.value("at", json::array({10, 10}));
      drag(files, to_wide(step.value("text", "")), POINT{at[0].get<LONG>(), at[1].get<LONG>()},
           step.value("drop", false));
    } else if (step.contains("wait")) {
      post([view, index] { play_from(view, index + 1); }, step["wait"].get<UINT>());
      return;
    } else {
      log_line("scenario step not understood: " + step.dump());
    }
  } catch (const json::exception& error) {
    log_line(std::string("scenario step not understood: ") + error.what());
  }
  next();
}

}  // namespace

void read_scenario() {
  static bool read = false;
  if (read) return;
  read = true;
  wchar_t path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"MOORHAVEN_STANDIN_SCENARIO", path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  const std::string text = read_file(path);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.find_first_not_of(" \t\r") == std::string::npos || line[0] == '#') continue;
    const json step = json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (step.is_discarded() || !step.is_object()) {
      log_line("scenario line not understood: " + line);
    } else if (step.contains("withhold")) {
      withhold(step["withhold"].get<std::string>());
    } else if (step.contains("fail")) {
      const std::string result = step.value("result", "0x80004005");
      set_failure(step["fail"].get<std::string>(),
                  static_cast<HRESULT>(std::stoul(result, nullptr, 16)));
    } else {
      for (const std::string& method : failing_methods(step)) {
        log_line("scenario error: no NavigationStarting argument method " + method + " to fail");
        g_scenario_faulty = true;
      }
      g_steps.push_back(step);
    }
  }
}

bool withheld(REFIID iid) {
  return std::find(g_withheld.begin(), g_withheld.end(), iid) != g_withheld.end();
}

bool scenario_faulty() {
  return g_scenario_faulty;
}

void play_scenario(WebView& view) {
  play_from(Ref<WebView>::borrow(&view), 0);
}

}  // namespace standin

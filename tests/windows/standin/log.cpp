// The stand-in's log, its configured results and its dispatcher on the UI thread.
#include <cstdio>
#include <cwchar>
#include <memory>
#include <mutex>

#include "standin.hpp"

namespace standin {
namespace {

// Serialises appends in log_line across threads.
std::mutex g_log_mutex;
// Maps a full method name to the result it is to return. A method with no entry answers S_OK.
std::map<std::string, HRESULT> g_failures;

// Private message that carries work posted to run at once.
constexpr UINT k_run = WM_APP + 1;
HWND g_dispatcher = nullptr;
// Thread that called start_dispatcher. It stays 0 until then, which turns off the wrong-thread
// check in call.
DWORD g_ui_thread = 0;

// Both branches take ownership of the heap function that post allocated and delete it after it
// runs. The timer is killed first, so delayed work fires only once.
LRESULT CALLBACK dispatcher_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == k_run) {
    std::unique_ptr<std::function<void()>> work(reinterpret_cast<std::function<void()>*>(lparam));
    (*work)();
    return 0;
  }
  if (message == WM_TIMER) {
    KillTimer(window, wparam);
    std::unique_ptr<std::function<void()>> work(reinterpret_cast<std::function<void()>*>(wparam));
    (*work)();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

std::string to_utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The first call measures the converted length and the second fills a string of exactly that
  // size.
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

std::wstring to_wide(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string quote(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string quote(std::wstring_view text) {
  return quote(to_utf8(text));
}
std::string quote(const wchar_t* text) {
  // A null pointer is logged as a bare null, unlike "" for an empty string.
  return text == nullptr ? "null" : quote(std::wstring_view(text));
}

void log_line(const std::string& line) {
  // The log path is read once, on first use. If the variable is unset, empty or too long for the
  // buffer, logging stays off for the whole process.
  static const std::wstring path = [] {
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"MOORHAVEN_STANDIN_LOG", buffer, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(buffer, length) : std::wstring();
  }();
  if (path.empty()) return;
  const std::lock_guard lock(g_log_mutex);
  // Opened for each line, so that every line is on disk even if the process is killed.
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

HRESULT configured_result(const std::string& method) {
  const auto found = g_failures.find(method);
  return found == g_failures.end() ? S_OK : found->second;
}

void set_failure(const std::string& method, HRESULT result) {
  g_failures[method] = result;
}

HRESULT call(const char* method, const std::string& arguments) {
  // The thread check applies only once a dispatcher has started. A call from another thread is
  // logged with a note and returns RPC_E_WRONG_THREAD, whatever result is configured.
  const bool wrong_thread = g_ui_thread != 0 && GetCurrentThreadId() != g_ui_thread;
  log_line(std::string(method) + (arguments.empty() ? "" : " " + arguments) +
           (wrong_thread ? " (from another thread)" : ""));
  return wrong_thread ? RPC_E_WRONG_THREAD : configured_result(method);
}

HRESULT unimplemented(const char* method) {
  log_line(std::string("unimplemented ") + method);
  return E_NOTIMPL;
}

LPWSTR co_string(std::wstring_view text) {
  // Room for the terminator is added. Returns null if the allocation fails.
  auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (copy == nullptr) return nullptr;
  std::wmemcpy(copy, text.data(), text.size());
  copy[text.size()] = L'\0';
  return copy;
}

void start_dispatcher() {
  // Later calls do nothing, so the UI thread stays the first caller's.
  if (g_dispatcher != nullptr) return;
  g_ui_thread = GetCurrentThreadId();
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = dispatcher_procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"StandinRuntimeDispatcher";
  RegisterClassW(&window_class);
  // A message-only window receives posted messages and timers without being shown.
  g_dispatcher = CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                 nullptr, window_class.hInstance, nullptr);
}

// The work runs later on the dispatcher window's thread: through a posted message when there is no
// delay, otherwise through a timer.
void post(std::function<void()> work, UINT delay_ms) {
  auto* owned = new std::function<void()>(std::move(work));
  if (delay_ms > 0) {
    // The timer's id is the work itself: unique while it waits.
    SetTimer(g_dispatcher, reinterpret_cast<UINT_PTR>(owned), delay_ms, nullptr);
  } else {
    PostMessageW(g_dispatcher, k_run, 0, reinterpret_cast<LPARAM>(owned));
  }
}

}  // namespace standin

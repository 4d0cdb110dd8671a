#include "win32/ui_thread.hpp"

#include <atomic>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <utility>

#include "core/contain.hpp"
#include "win32/system.hpp"

namespace moorhaven::win32 {
namespace {

constexpr wchar_t k_queue_class[] = L"MoorhavenUiQueue";
constexpr UINT k_run_message = WM_APP + 20;

// A message-only window rather than thread messages: those are lost while a modal loop
// (a dialog, a drag) runs, window messages are not.
struct Queue {
  std::mutex mutex;
  std::deque<std::function<void()>> work;
  HWND window = nullptr;
  // Read from any thread without the lock (on_ui_thread); 0 until there is a UI thread,
  // an id no thread has.
  std::atomic<DWORD> thread = 0;
};

Queue& queue() {
  static Queue* q = new Queue;  // never destroyed: other threads may post at exit
  return *q;
}

void run_pending() noexcept {
  for (;;) {
    std::function<void()> next;
    {
      const std::lock_guard lock(queue().mutex);
      if (queue().work.empty()) return;
      next = std::move(queue().work.front());
      queue().work.pop_front();
    }
    // One failing piece of work does not hold up the others.
    contain("the user-interface queue", next);
  }
}

LRESULT CALLBACK queue_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  if (message == k_run_message) {
    run_pending();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace

Result<void> enter_ui_thread() {
  Queue& q = queue();
  {
    const std::lock_guard lock(q.mutex);
    if (q.window) return {};
  }
  if (const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); FAILED(result)) {
    return std::unexpected(os_error(static_cast<DWORD>(result)));
  }
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = &queue_procedure;
  cls.hInstance = GetModuleHandleW(nullptr);
  cls.lpszClassName = k_queue_class;
  if (RegisterClassExW(&cls) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return std::unexpected(os_error(GetLastError()));
  }
  HWND window = CreateWindowExW(0, k_queue_class, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                cls.hInstance, nullptr);
  if (!window) return std::unexpected(os_error(GetLastError()));
  const std::lock_guard lock(q.mutex);
  q.window = window;
  q.thread = GetCurrentThreadId();
  return {};
}

void post_to_ui(std::function<void()> work) {
  Queue& q = queue();
  HWND window;
  {
    const std::lock_guard lock(q.mutex);
    window = q.window;
    if (!window) return;
    q.work.push_back(std::move(work));
  }
  // One wake-up per item; a spare one finds the queue empty and does nothing.
  PostMessageW(window, k_run_message, 0, 0);
}

bool on_ui_thread() {
  return GetCurrentThreadId() == queue().thread.load();
}

void expect_ui_thread(std::string_view where) {
  if (on_ui_thread()) return;
  log_failure(where, "called off the user-interface thread");
  std::abort();
}

}  // namespace moorhaven::win32

#pragma once
// Waiting for the engine's asynchronous calls on the user-interface thread: the thread
// keeps dispatching its window messages until the completion handler has run. And what
// becomes of a failed engine call: an error text, a creation error, or a log line.
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "webview2/handler.hpp"
#include "webview2/mapping.hpp"

namespace moorhaven::webview2 {

// The engine's error text for an HRESULT: the system's message and the code.
std::string hresult_text(HRESULT code);

// The creation error for a failed engine call.
inline Error engine_error(HRESULT code) {
  return creation_error(hresult_text(code));
}

// For an engine call whose failure the caller can only note: a failure is logged under
// `call`. True when the call succeeded.
bool succeeded(HRESULT result, std::string_view call);

// Runs the message loop until `done` is set. A quit message (passed on to the outer
// loop) or a failing GetMessage ends the wait with a failure.
Result<void> pump_until(const bool& done);

namespace detail {
template <class T>
ComPtr<T> keep(T* result) {
  return ComPtr<T>::retain(result);
}
inline std::wstring keep(LPCWSTR result) {
  return result ? std::wstring(result) : std::wstring();
}
}  // namespace detail

// Starts an engine call whose completion handler is an `I` (Invoke(HRESULT, result)) and
// waits for it. `start` gets the handler and returns the call's own HRESULT.
template <class I, class T, class Start>
Result<T> await_completion(Start start) {
  struct State {
    bool done = false;
    HRESULT result = E_PENDING;
    T value{};
  };
  // Shared with the handler: the engine may still complete after a failed wait.
  auto state = std::make_shared<State>();
  auto handler = make_handler<I>([state](HRESULT code, auto result) {
    state->result = code;
    if (SUCCEEDED(code)) state->value = detail::keep(result);
    state->done = true;
  });
  if (const HRESULT started = start(handler.get()); FAILED(started)) {
    return std::unexpected(engine_error(started));
  }
  if (auto waited = pump_until(state->done); !waited) return std::unexpected(waited.error());
  if (FAILED(state->result)) return std::unexpected(engine_error(state->result));
  return std::move(state->value);
}

}  // namespace moorhaven::webview2

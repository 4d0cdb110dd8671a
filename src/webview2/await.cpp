// Waiting for the engine on the user-interface thread, and the engine's error texts.
#include "webview2/await.hpp"

#include "core/contain.hpp"

namespace moorhaven::webview2 {

std::string hresult_text(HRESULT code) {
  const std::wstring text = win32::system_message(static_cast<DWORD>(code));
  const std::string hex = hresult_hex(static_cast<std::uint32_t>(code));
  return text.empty() ? hex : win32::to_utf8(text) + " (" + hex + ")";
}

bool succeeded(HRESULT result, std::string_view call) {
  if (SUCCEEDED(result)) return true;
  log_failure(call, hresult_text(result));
  return false;
}

Result<void> pump_until(const bool& done) {
  MSG message;
  while (!done) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      // The program is quitting: leave the quit for the outer loop too.
      PostQuitMessage(static_cast<int>(message.wParam));
      return std::unexpected(creation_error("the program quit while waiting for the engine"));
    }
    if (got == -1) {
      return std::unexpected(
          creation_error("the message loop failed while waiting for the engine"));
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return {};
}

}  // namespace moorhaven::webview2

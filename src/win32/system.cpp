#include "win32/system.hpp"

#include <string>

namespace moorhaven::win32 {

std::wstring system_message(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring message;
  if (length > 0 && buffer != nullptr) message.assign(buffer, length);
  LocalFree(buffer);
  // System messages end in a line break: the error is one line.
  while (!message.empty() &&
         (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
    message.pop_back();
  }
  return message;
}

Error os_error(DWORD code) {
  std::wstring message = system_message(code);
  // Often with a full stop too, which reads oddly before the code.
  while (!message.empty() && (message.back() == L'.' || message.back() == L' ')) {
    message.pop_back();
  }
  std::string text = message.empty() ? "unknown error" : to_utf8(message);
  return Error{text + " (os error " + std::to_string(code) + ")"};
}

}  // namespace moorhaven::win32

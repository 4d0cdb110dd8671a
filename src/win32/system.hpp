#pragma once
// The Windows headers, configured once for every file of this backend, and the small
// helpers that every Windows call site needs: UTF-8/UTF-16 text, system error texts and
// owners of handles.
#include <windows.h>

#include <objbase.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/result.hpp"

namespace moorhaven::win32 {

// UTF-8 to UTF-16; absent when the text is not valid UTF-8. Inline, so that the URL
// library's name mapping can use it without the rest of the backend.
inline std::optional<std::wstring> to_wide(std::string_view text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length) !=
      length) {
    return std::nullopt;
  }
  return wide;
}

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
inline std::string to_utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

// A path from the portable code (UTF-8, '/' where it joined parts) as the system's
// calls take it: UTF-16 with '\' only, since some of them (the engine's user-data
// folder among them) do not take '/'.
inline std::optional<std::wstring> to_native_path(std::string_view path) {
  auto wide = to_wide(path);
  if (wide) {
    for (wchar_t& c : *wide) {
      if (c == L'/') c = L'\\';
    }
  }
  return wide;
}

// The system's message for an error or HRESULT code, one line without the trailing
// line break and blanks; empty when the system has none.
std::wstring system_message(DWORD code);

// The system's message for an error code, as "<message> (os error <code>)".
Error os_error(DWORD code);

// A function looked up at run time, so that the program still starts on systems that
// lack it.
template <class F>
F* find_function(HMODULE module, const char* name) {
  if (module == nullptr) return nullptr;
  return reinterpret_cast<F*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Owners of handles: each gives its handle to the system call that releases it.
template <class Handle, auto release>
struct ReleasedWith {
  void operator()(Handle h) const { release(h); }
};
template <class Handle, auto release>
using Unique = std::unique_ptr<std::remove_pointer_t<Handle>, ReleasedWith<Handle, release>>;

using UniqueHandle = Unique<HANDLE, CloseHandle>;
using UniqueLibrary = Unique<HMODULE, FreeLibrary>;
using UniqueBitmap = Unique<HBITMAP, DeleteObject>;
using UniqueIcon = Unique<HICON, DestroyIcon>;
using UniqueDc = Unique<HDC, DeleteDC>;
using UniqueKey = Unique<HKEY, RegCloseKey>;
template <class T>
using CoTaskMemPtr = std::unique_ptr<T, ReleasedWith<void*, CoTaskMemFree>>;

// A window's device context (the screen's for a null window), borrowed with GetDC and
// given back when it goes. Empty (`!dc`) when the system gave none.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  ~WindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND window_;
  HDC dc_;
};

}  // namespace moorhaven::win32

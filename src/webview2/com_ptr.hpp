#pragma once
// The few COM helpers the engine layer needs without WRL: an owning interface pointer, a
// typed query for optional interface versions, and CoTaskMem strings.
#include <string>
#include <utility>

#include "webview2/com.hpp"
#include "win32/system.hpp"

namespace moorhaven::webview2 {

// Owns one reference to a COM interface.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Takes a reference of its own: for pointers handed in by a caller.
  static ComPtr retain(T* p) {
    if (p) p->AddRef();
    return ComPtr(p);
  }
  ComPtr(const ComPtr& other) : p_(other.p_) {
    if (p_) p_->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~ComPtr() {
    if (p_) p_->Release();
  }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For out-parameters: releases what is held and hands out the slot.
  T** put() {
    *this = nullptr;
    return &p_;
  }
  void reset() { *this = nullptr; }

 private:
  explicit ComPtr(T* p) : p_(p) {}
  T* p_ = nullptr;
};

// The object's `I` interface, or empty when it has none (an older runtime lacks newer
// versions; E_NOINTERFACE is not an error there).
template <class I, class T>
ComPtr<I> query(T* object) {
  ComPtr<I> result;
  if (object) {
    object->QueryInterface(__uuidof(I), reinterpret_cast<void**>(result.put()));
  }
  return result;
}

// A string the engine allocated for us, as UTF-8; frees it.
inline std::string take_string(LPWSTR text) {
  const win32::CoTaskMemPtr<wchar_t> owned(text);
  return text ? win32::to_utf8(text) : std::string();
}

// A copy the engine may keep and free: strings our own objects hand out.
inline HRESULT copy_string(const std::wstring& text, LPWSTR* out) {
  if (!out) return E_POINTER;
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  *out = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (!*out) return E_OUTOFMEMORY;
  std::char_traits<wchar_t>::copy(*out, text.c_str(), text.size() + 1);
  return S_OK;
}

}  // namespace moorhaven::webview2

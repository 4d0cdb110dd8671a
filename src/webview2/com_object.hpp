#pragma once
// IUnknown for the COM objects the host makes itself (handlers, environment options, the
// drop target): mingw has no WRL. Helpers rather than a base class, so that each object
// stays one class and the executable carries no extra type information per handler.
#include <atomic>

#include "webview2/com.hpp"

namespace moorhaven::webview2 {

// QueryInterface of an object implementing `First, Rest...`, each derived straight from
// IUnknown; `First` also stands for IUnknown.
template <class First, class... Rest, class Self>
HRESULT query_interface(Self* self, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid == __uuidof(IUnknown) || iid == __uuidof(First)) {
    *out = static_cast<First*>(self);
  } else if constexpr (sizeof...(Rest) > 0) {
    (void)((iid == __uuidof(Rest) && (*out = static_cast<Rest*>(self))) || ...);
  }
  if (!*out) return E_NOINTERFACE;
  self->AddRef();
  return S_OK;
}

// An object's reference count: it starts with its creator's reference, and the last
// release deletes the object.
class RefCount {
 public:
  ULONG add() { return ++count_; }
  template <class Self>
  ULONG release(Self* self) {
    const ULONG left = --count_;
    if (left == 0) delete self;
    return left;
  }

 private:
  std::atomic<ULONG> count_ = 1;
};

}  // namespace moorhaven::webview2

#pragma once
// Completion and event handlers from lambdas: one small reference-counted object per
// handler, answering QueryInterface for IUnknown and its one interface. The engine holds
// a reference for as long as it may still call, so the lambda lives exactly that long.
#include <type_traits>
#include <utility>

#include "core/contain.hpp"
#include "webview2/com_object.hpp"
#include "webview2/com_ptr.hpp"
#include "win32/ui_thread.hpp"

namespace moorhaven::webview2 {

namespace detail {

// Each handler interface has one Invoke; the specialisation takes its parameter list.
template <class I, class F, class Invoke>
class Handler;

template <class I, class F, class... Args>
class Handler<I, F, HRESULT (STDMETHODCALLTYPE I::*)(Args...)> final : public I {
 public:
  explicit Handler(F f) : f_(std::move(f)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    return query_interface<I>(this, iid, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return count_.add(); }
  ULONG STDMETHODCALLTYPE Release() override { return count_.release(this); }

  // The engine calls its handlers on the user-interface thread only, where its objects
  // live. Its frames lie below: an exception stops here and the engine hears of a failure
  // instead.
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) noexcept override {
    win32::expect_ui_thread("an engine callback");
    return contain("an engine callback", E_UNEXPECTED, [&]() -> HRESULT {
      if constexpr (std::is_void_v<std::invoke_result_t<F&, Args...>>) {
        f_(args...);
        return S_OK;
      } else {
        return f_(args...);
      }
    });
  }

 private:
  F f_;
  RefCount count_;
};

}  // namespace detail

// A handler of interface `I` that calls `f` with Invoke's arguments. `f` returns void
// (the handler answers S_OK) or an HRESULT.
template <class I, class F>
ComPtr<I> make_handler(F f) {
  ComPtr<I> handler;
  *handler.put() = new detail::Handler<I, F, decltype(&I::Invoke)>(std::move(f));
  return handler;
}

}  // namespace moorhaven::webview2

#pragma once
// The stand-in WebView2 runtime: what its pieces share. Every call the program makes
// goes to the log as one line, "<Interface>.<Method> <arguments as JSON values>", in the
// order the calls arrive; events the stand-in raises and what the program answered are
// logged as "event <Name> ...".
#include <windows.h>

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>

#include "stubs.hpp"

namespace standin {

// ---- the log -------------------------------------------------------------------------

// A JSON string literal of UTF-16 or UTF-8 text.
std::string quote(std::wstring_view text);
std::string quote(std::string_view text);
std::string quote(const wchar_t* text);  // null is logged as null
std::string to_utf8(std::wstring_view text);
inline std::string bool_text(BOOL value) {
  return std::to_string(value);
}
std::wstring to_wide(std::string_view text);

// Appends one line to the file named by MOORHAVEN_STANDIN_LOG (nothing without it).
void log_line(const std::string& line);

// Logs a call and gives the result configured for it: S_OK unless the scenario made
// this call fail. The engine's objects belong to the thread that made them: a call from
// another thread is logged as such and refused with RPC_E_WRONG_THREAD.
HRESULT call(const char* method, const std::string& arguments = {});

// Results configured by the scenario, by "<Interface>.<Method>".
void set_failure(const std::string& method, HRESULT result);
HRESULT configured_result(const std::string& method);

// A copy for an [out] string, allocated as the caller frees it.
LPWSTR co_string(std::wstring_view text);

// ---- COM objects ---------------------------------------------------------------------

// Whether the scenario withholds this interface, as a runtime older than it would lack it.
bool withheld(REFIID iid);

// Reference counting and QueryInterface for an object that implements one interface
// chain `I` (through the stub layer `Base`, which answers what the object leaves out).
template <class I, class Base = Stub<I>>
class Object : public Base {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (!Chain<I>::contains(iid) || withheld(iid)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<I*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~Object() = default;

 private:
  std::atomic<ULONG> references_{1};
};

// OLE's interfaces that the stand-in implements are not among the engine's, so not in
// the stub layer.
template <class I>
struct SystemChain {
  static bool contains(REFIID iid) { return iid == __uuidof(I) || Chain<IUnknown>::contains(iid); }
};
template <>
struct Chain<IDropTarget> : SystemChain<IDropTarget> {};
template <>
struct Chain<IDataObject> : SystemChain<IDataObject> {};

// A counted pointer that adopts the reference it is given.
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* adopted) : p_(adopted) {}
  Ref(const Ref& other) : p_(other.p_) {
    if (p_) p_->AddRef();
  }
  Ref& operator=(Ref other) {
    std::swap(p_, other.p_);
    return *this;
  }
  ~Ref() {
    if (p_) p_->Release();
  }
  // Takes one more reference on a borrowed pointer.
  static Ref borrow(T* p) {
    if (p) p->AddRef();
    return Ref(p);
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T** put() {
    *this = Ref();
    return &p_;
  }

 private:
  T* p_ = nullptr;
};

// ---- properties ----------------------------------------------------------------------

// A getter's answer, owned by the caller as COM has it: a copy of the value, a CoTaskMem
// copy of a string, an interface with a reference of its own.
template <class T>
requires(!std::is_same_v<T, LPWSTR>)  // strings are copied, below
    HRESULT hand_out(const std::type_identity_t<T>& value, T* out) {
  if (out == nullptr) return E_POINTER;
  *out = value;
  return S_OK;
}
inline HRESULT hand_out(std::wstring_view value, LPWSTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = co_string(value);
  return S_OK;
}
template <class T, class I>
HRESULT hand_out(const Ref<T>& value, I** out) {
  if (out == nullptr) return E_POINTER;
  if (value) value->AddRef();
  *out = value.get();
  return S_OK;
}

// A value the program passes, as the log writes it.
inline std::string logged(int value) {
  return std::to_string(value);
}  // BOOL, enums
inline std::string logged(LPCWSTR value) {
  return quote(value);
}
inline std::string logged(const COREWEBVIEW2_COLOR& c) {
  return std::to_string(c.R) + " " + std::to_string(c.G) + " " + std::to_string(c.B) + " " +
         std::to_string(c.A);
}
inline std::string logged(const RECT& r) {
  return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + "]";
}

// A setter's work: the value is kept for its getter, then the call is logged and answered
// as configured.
template <class T>
HRESULT keep(const char* method, T& stored, const std::type_identity_t<T>& value) {
  stored = value;
  return call(method, logged(value));
}
inline HRESULT keep(const char* method, std::wstring& stored, LPCWSTR value) {
  stored = value ? value : L"";
  return call(method, logged(value));
}

// ---- the user-interface thread -------------------------------------------------------

// Runs `work` later on the thread that created the environment, from its message loop,
// as the engine delivers completions and events. `delay_ms` waits first.
void post(std::function<void()> work, UINT delay_ms = 0);
// Must be called on that thread before the first post.
void start_dispatcher();

// ---- the engine's parts --------------------------------------------------------------

class WebView;

// The scenario file (MOORHAVEN_STANDIN_SCENARIO): configured failures are applied when it
// is read; its events are played once the web view navigates to its start address.
void read_scenario();
// A scenario that names what does not exist is the test's mistake: the runtime refuses
// to start rather than play something else.
bool scenario_faulty();
void play_scenario(WebView& view);

}  // namespace standin

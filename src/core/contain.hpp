#pragma once
// Callbacks from C and COM code (window procedures, engine handlers, signal handlers):
// an exception must never unwind through the caller's frames, which know nothing of
// it. The callback's body runs inside `contain`, which logs the exception and hands the
// caller a neutral answer instead.
#include <cstdio>
#include <exception>
#include <string_view>

namespace moorhaven {

// One line on standard error about a failure the program carries on after.
inline void log_failure(std::string_view where, std::string_view what) noexcept {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(where.size()), where.data(),
               static_cast<int>(what.size()), what.data());
  std::fflush(stderr);
}

// Logs the exception being handled under `where`; for catch blocks only.
inline void log_current_exception(std::string_view where) noexcept {
  try {
    throw;
  } catch (const std::exception& error) {
    log_failure(where, error.what());
  } catch (...) {
    log_failure(where, "an exception of unknown type");
  }
}

// Runs `f`; an exception escaping it is logged under `where` and `fallback` returned.
template <class R, class F>
R contain(std::string_view where, R fallback, F&& f) noexcept {
  try {
    return f();
  } catch (...) {
    log_current_exception(where);
  }
  return fallback;
}

// The same for a callback that answers nothing.
template <class F>
void contain(std::string_view where, F&& f) noexcept {
  contain(where, false, [&f] {
    f();
    return true;
  });
}

}  // namespace moorhaven

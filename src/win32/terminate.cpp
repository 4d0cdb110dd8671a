// What std::terminate does when an exception escapes or a noexcept function throws.
// libstdc++'s default handler demangles the exception's type for its message, which
// links its whole C++ demangler into the executable. This definition takes the
// default's place (the library's own is then never linked): one line on the standard
// error stream, with the exception's text when it has one, and abort.
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
  static bool terminating = false;
  if (terminating) std::abort();  // terminate called again while saying why
  terminating = true;
  const char* what = nullptr;
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& error) {
      what = error.what();
    } catch (...) {
      what = "an exception of unknown type";
    }
  }
  if (what) {
    std::fputs("terminate called after throwing: ", stderr);
    std::fputs(what, stderr);
    std::fputs("\n", stderr);
  } else {
    std::fputs("terminate called without an active exception\n", stderr);
  }
  std::abort();
}

}  // namespace __gnu_cxx

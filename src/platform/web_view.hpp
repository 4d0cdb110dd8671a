#pragma once
// The web view as portable code sees it; a header of its own so that the bridge can
// hold web views without the rest of the platform.
#include <string>
#include <string_view>

namespace moorhaven {

// A web view, owned by its window. Shared so that replies arriving late can hold it
// weakly and find it gone.
class WebView {
 public:
  virtual ~WebView() = default;
  virtual std::string_view label() const = 0;
  virtual std::string_view window_label() const = 0;
  // Evaluates a script in the top-level document. Callable from any thread: the
  // backend posts it to the main thread; a web view that is gone by then drops it.
  virtual void evaluate_script(std::string script) = 0;
};

}  // namespace moorhaven

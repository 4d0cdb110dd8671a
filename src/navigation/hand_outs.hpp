#pragma once
// What the program hands to the system for pages: every web, mail and telephone address
// that a navigation or the `open_url` command gives to the system's handlers goes through
// one window's `WindowHandOuts`. A page that hands out addresses on its own, with no
// press of the member's to use up (activation.hpp), gets one per window in any 10
// seconds; each press of the member's hands out one more.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/rate_limit.hpp"
#include "core/result.hpp"
#include "core/shell_open.hpp"
#include "navigation/activation.hpp"
#include "navigation/decision.hpp"
#include "url/url.hpp"

namespace moorhaven {

// The limits of one window, as a pure rule over the time it is given.
class HandOutLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  // A page hands out at most one address in this interval; the first goes at once, so a
  // site that sends the member to an outside sign-in page as it loads still works.
  static constexpr Clock::duration k_page_interval = std::chrono::seconds(10);
  // The same address again within this interval is the same hand-out.
  static constexpr Clock::duration k_repeat_interval = std::chrono::seconds(2);

  // Whether `address` goes to the system at `now`.
  bool admit(std::string_view address, StartedBy by, Clock::time_point now);

 private:
  RateLimit by_page_{1, k_page_interval};
  std::string last_address_;
  std::optional<Clock::time_point> last_time_;
};

// `address` as it goes to the system. A mail address keeps only the fields that compose
// a message (to, cc, bcc, subject, body, in-reply-to), whatever their case or encoding:
// mail programs take others to attach or insert local files. A field whose value
// smuggles in another field, and an address part that decodes to one, lose it too.
std::string hand_out_form(const url::Url& address);

// One window's hand-outs. Safe to call from any thread.
class WindowHandOuts {
 public:
  using Now = std::function<HandOutLimiter::Clock::time_point()>;
  // `activation` is the window's: what the member's presses buy its pages.
  WindowHandOuts(ShellOpen shell_open, std::shared_ptr<Activation> activation,
                 Now now = HandOutLimiter::Clock::now);

  // Hands `address` to the system, unless the window's limits hold it back. `by` is who
  // the engine says started it; the member's only with an activation to use up.
  Result<void> hand_out(const url::Url& address, StartedBy by);

 private:
  ShellOpen shell_open_;
  std::shared_ptr<Activation> activation_;
  Now now_;
  std::mutex mutex_;
  HandOutLimiter limiter_;
};

// A window's web view, to the registry only a key: it never calls one.
class WebView;

// Each window's hand-outs, found from its web view (for commands, which know the caller's
// view only). Safe to call from any thread.
class HandOutRegistry {
 public:
  void bind(const std::shared_ptr<WebView>& view, std::shared_ptr<WindowHandOuts> hand_outs);
  // Nothing once the view is gone, or for a view no window bound.
  std::shared_ptr<WindowHandOuts> find(const std::weak_ptr<WebView>& view);

 private:
  std::mutex mutex_;
  std::map<std::weak_ptr<WebView>, std::shared_ptr<WindowHandOuts>,
           std::owner_less<std::weak_ptr<WebView>>>
      windows_;
};

// The navigation handler for a web view: decide_navigation with its own copy of the
// domain, handing out through its window's `hand_outs`. (Apart from the policy itself,
// which the engine's web processes link without the window's hand-outs.)
NavigationHandler navigation_handler(std::string domain, std::shared_ptr<WindowHandOuts> hand_outs);

}  // namespace moorhaven

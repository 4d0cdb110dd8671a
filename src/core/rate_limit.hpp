#pragma once
// A burst at once, then one every interval: the one shape of every limit the program puts
// on what a page (or another program of the member's) can make it do, over the time it is
// given, so that tests can play it on a clock of their own.
#include <algorithm>
#include <chrono>

namespace moorhaven {

class RateLimit {
 public:
  using Clock = std::chrono::steady_clock;

  // `burst` go at once (at least one), after that one in each `interval`.
  constexpr RateLimit(unsigned burst, Clock::duration interval)
      : slack_(interval * (burst > 0 ? burst - 1 : 0)), interval_(interval) {}

  // Whether one more goes at `now`; counted when it does.
  bool admit(Clock::time_point now) {
    // When the next one would be due were they spaced evenly: the burst is how far ahead
    // of `now` that may run.
    const Clock::time_point due = std::max(due_, now);
    if (due - now > slack_) return false;
    due_ = due + interval_;
    return true;
  }

 private:
  Clock::duration slack_;
  Clock::duration interval_;
  Clock::time_point due_ = Clock::time_point::min();
};

}  // namespace moorhaven

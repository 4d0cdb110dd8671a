#pragma once
// What a press of the member's buys a page: one thing.
//
// A press (a mouse button, or a key that is not typing into a field) gives the window one
// activation, which the first thing that needs one uses up: a hand-out to the system, a
// download beyond the page's free one, a scripted print. Engines carry a click's gesture
// into the page's timers, promise callbacks and synthetic clicks for a while and report
// every navigation made meanwhile as the member's; only the first of them is, and the
// rest of that gesture is the page's.
#include <chrono>
#include <mutex>
#include <optional>

#include "navigation/decision.hpp"

namespace moorhaven {

class Activation {
 public:
  using Clock = std::chrono::steady_clock;
  // An activation nothing used lapses after this.
  static constexpr Clock::duration k_lifetime = std::chrono::seconds(5);
  // Where the presses cannot be seen: gestures the engine reports within this interval
  // after the one that counted belong to it, and so are the page's. Longer than either
  // engine carries a gesture into the page's timers.
  static constexpr Clock::duration k_gesture_tail = std::chrono::seconds(2);

  // Where the window learns of the member's presses.
  enum class Source {
    presses,          // the backend reports each one (press)
    engine_gestures,  // it cannot see them: what the engine reports as the member's is
  };

  explicit Activation(Source source) : source_(source) {}

  // The member pressed in the window.
  void press(Clock::time_point now);
  // Uses up the window's activation: whether there was an unused one.
  bool use(Clock::time_point now);
  // Who started something that the engine reports as started by `engine_says`: the
  // member only while an unused activation exists, which it then uses up.
  StartedBy started_by(StartedBy engine_says, Clock::time_point now);

 private:
  const Source source_;
  std::mutex mutex_;
  std::optional<Clock::time_point> pressed_;  // presses: an unused activation since then
  std::optional<Clock::time_point> counted_;  // engine gestures: the last that counted
};

}  // namespace moorhaven

/*
 * Tracks a window's activations under one mutex: a press stores its time and one use within
 * k_lifetime takes it; without presses, engine gestures are spaced apart instead.
 */
#include "navigation/activation.hpp"

#include <utility>

namespace moorhaven {

void Activation::press(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  pressed_ = now;
}

bool Activation::use(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  const auto pressed = std::exchange(pressed_, std::nullopt);
  return pressed && now - *pressed < k_lifetime;
}

StartedBy Activation::started_by(StartedBy engine_says, Clock::time_point now) {
  if (engine_says != StartedBy::member) return StartedBy::page;
  if (source_ == Source::presses) return use(now) ? StartedBy::member : StartedBy::page;
  // Locked only here, because use takes the same non-recursive mutex itself. A gesture 1 s after
  // one that counted is the page's and leaves counted_ unchanged.
  std::lock_guard lock(mutex_);
  if (counted_ && now - *counted_ < k_gesture_tail) return StartedBy::page;
  counted_ = now;
  return StartedBy::member;
}

}  // namespace moorhaven

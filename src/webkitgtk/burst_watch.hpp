#pragma once
// Watches a stream of requests for bursts: once at least `k_burst_requests` have come
// and then a whole quiet period has passed without one, the action runs once. Both the
// client's process and the web process give memory back this way. Main thread only.
#include <glib.h>

#include "core/contain.hpp"

namespace moorhaven::webkitgtk {

class BurstWatch {
 public:
  explicit BurstWatch(void (*action)()) : action_(action) {}
  ~BurstWatch() {
    if (timer_) g_source_remove(timer_);
  }
  BurstWatch(const BurstWatch&) = delete;
  BurstWatch& operator=(const BurstWatch&) = delete;

  void note() {
    ++since_settled_;
    if (!timer_) timer_ = g_timeout_add(k_quiet_ms, &on_tick, this);
  }

 private:
  // Fewer requests than this are ordinary traffic: a page's load, a few calls, a click.
  static constexpr unsigned k_burst_requests = 500;
  // A burst has settled once a whole period has passed without a request.
  static constexpr guint k_quiet_ms = 1000;

  // A GLib timer, in either process: the action runs inside `contain`, since the main
  // loop's C frames know nothing of exceptions.
  static gboolean on_tick(gpointer data) noexcept {
    auto* self = static_cast<BurstWatch*>(data);
    if (self->since_settled_ != self->at_last_tick_) {
      self->at_last_tick_ = self->since_settled_;
      return G_SOURCE_CONTINUE;
    }
    self->timer_ = 0;
    const bool burst = self->since_settled_ >= k_burst_requests;
    self->since_settled_ = self->at_last_tick_ = 0;
    if (burst) contain("giving memory back after a burst", self->action_);
    return G_SOURCE_REMOVE;
  }

  void (*action_)();
  unsigned since_settled_ = 0;
  unsigned at_last_tick_ = 0;
  guint timer_ = 0;
};

}  // namespace moorhaven::webkitgtk

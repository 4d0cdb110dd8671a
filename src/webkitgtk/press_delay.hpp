#pragma once
// A prompt that appears under the pointer or the fingers must not take the click or key
// meant for the page: a page can ask just as the member clicks, with the prompt's
// buttons placed under the pointer, and the second click of a double-click would answer
// a question the member never saw. So a prompt's buttons answer only once nothing has
// pressed them for a moment after it appeared, as browsers do.
#include <gtk/gtk.h>

#include <functional>

namespace moorhaven::webkitgtk {

class PressDelay {
 public:
  // The prompt has just appeared, or changed.
  void restart() { armed_at_ = g_get_monotonic_time() + k_delay; }
  // Whether a press of its buttons counts; one that comes too early starts the wait anew.
  bool take() {
    const gint64 now = g_get_monotonic_time();
    if (now >= armed_at_) return true;
    armed_at_ = now + k_delay;
    return false;
  }

 private:
  static constexpr gint64 k_delay = 750 * G_TIME_SPAN_MILLISECOND;
  gint64 armed_at_ = 0;
};

// A prompt's "_Block" and "_Allow" buttons, packed at the end of `box`: a press that
// `presses` lets count calls `answer` (true for Allow). Starts the delay.
void add_answer_buttons(GtkBox* box, PressDelay& presses, std::function<void(bool allow)> answer);

}  // namespace moorhaven::webkitgtk

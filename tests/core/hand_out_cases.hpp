#pragma once
// The hand-out limits and what the member's presses buy, as tables over time, shared by
// the native unit test and the Windows build's own check (tests/windows/hand_out_check.cpp):
// each step either is a press of the member's in one window or hands one address out of
// it, at a time from the start, and says whether it goes out.
#include <chrono>
#include <span>
#include <string>
#include <vector>

#include "navigation/hand_outs.hpp"

namespace moorhaven::hand_out_cases {

enum class Act { press, member, page };  // member: the engine reports the member's gesture

struct Step {
  int window;
  int at_ms;
  Act act;
  const char* address = nullptr;
  const char* handed_out = nullptr;  // what reaches the system, or nullptr when held back
};

constexpr auto press = Act::press;
constexpr auto member = Act::member;
constexpr auto page = Act::page;

// Where the program sees the member's presses (GTK).
inline constexpr Step k_presses[] = {
    {0, 0, page, "https://a.example/", "https://a.example/"},    // the first goes at once
    {0, 100, page, "https://b.example/", nullptr},               // another within 10 s
    {1, 100, page, "https://b.example/", "https://b.example/"},  // another window: its own
    {0, 100, member, "https://b.example/", nullptr},  // a gesture the engine saw, no press
    {0, 150, press},
    {0, 200, member, "https://c.example/", "https://c.example/"},  // a press buys one
    {0, 250, member, "https://e.example/", nullptr},  // the rest of its gesture is the page's
    {0, 260, press},
    {0, 300, member, "https://c.example/", "https://c.example/"},  // another press, again
    {0, 400, page, "https://c.example/", nullptr},                 // the page repeats the member's
    {1, 500, page, "mailto:ada@example.com?attach=%2Fetc%2Fpasswd", nullptr},
    {1, 600, press},
    {0, 700, member, "https://f.example/", nullptr},  // another window's press buys nothing
    {1, 5599, member, "https://g.example/", "https://g.example/"},  // just within its life
    {0, 9999, page, "https://d.example/", nullptr},
    {0, 10000, page, "https://d.example/", "https://d.example/"},  // 10 s after the first
    {0, 10500, page, "https://d.example/", nullptr},               // a repeat
    {0, 12100, page, "https://d.example/", nullptr},  // no longer a repeat, still too soon
    {0, 12200, press},
    {0, 12300, member, "https://d.example/", "https://d.example/"},  // the member's goes
    {1, 10100, page, "mailto:ada@example.com?subject=Hi&ATTACH=%2Fetc%2Fpasswd",
     "mailto:ada@example.com?subject=Hi"},
    {1, 10150, press},
    {1, 15150, member, "https://h.example/", nullptr},  // lapsed
    {1, 15200, press},
    {1, 15300, page, "tel:+441234567891", nullptr},  // a press buys the page's own nothing
    {1, 15350, member, "tel:+441234567890", "tel:+441234567890"},
};

// Where only the engine says who started a navigation (WebView2): a gesture it reports is
// itself the activation, and the gestures it reports right after belong to it.
inline constexpr Step k_engine_gestures[] = {
    {0, 0, page, "https://a.example/", "https://a.example/"},
    {0, 100, member, "https://b.example/", "https://b.example/"},
    {0, 1000, member, "https://c.example/", nullptr},  // the same gesture, in a timer
    {0, 2099, member, "https://d.example/", nullptr},
    {1, 2099, member, "https://d.example/", "https://d.example/"},  // another window: its own
    {0, 2100, member, "https://e.example/", "https://e.example/"},  // a gesture of its own
    {0, 2200, press},  // presses unseen: nothing to buy
    {0, 2300, member, "https://f.example/", nullptr},
};

// Plays `steps` on two windows of `source`; returns a description of each step that went
// otherwise, or nothing.
inline std::vector<std::string> play(std::span<const Step> steps, Activation::Source source) {
  using Clock = HandOutLimiter::Clock;
  const Clock::time_point start{};
  Clock::time_point now = start;
  std::vector<std::string> opened;
  const auto open = [&](std::string_view target) {
    opened.emplace_back(target);
    return Result<void>{};
  };
  const std::shared_ptr<Activation> activations[] = {std::make_shared<Activation>(source),
                                                     std::make_shared<Activation>(source)};
  WindowHandOuts windows[] = {WindowHandOuts(open, activations[0], [&] { return now; }),
                              WindowHandOuts(open, activations[1], [&] { return now; })};
  std::vector<std::string> faults;
  for (const Step& step : steps) {
    now = start + std::chrono::milliseconds(step.at_ms);
    if (step.act == press) {
      if (source == Activation::Source::presses) activations[step.window]->press(now);
      continue;
    }
    opened.clear();
    auto address = url::parse(step.address);
    if (!address) {
      faults.push_back(std::string(step.address) + ": not an address");
      continue;
    }
    (void)windows[step.window].hand_out(*address,
                                        step.act == member ? StartedBy::member : StartedBy::page);
    const std::string expected = step.handed_out ? step.handed_out : "";
    const std::string actual = opened.empty() ? "" : opened.front();
    if (opened.size() > 1 || actual != expected)
      faults.push_back("window " + std::to_string(step.window) + " at " +
                       std::to_string(step.at_ms) + " ms, " + step.address + ": handed out \"" +
                       actual + "\", expected \"" + expected + "\"");
  }
  return faults;
}

inline std::vector<std::string> play() {
  auto faults = play(k_presses, Activation::Source::presses);
  for (auto& fault : play(k_engine_gestures, Activation::Source::engine_gestures))
    faults.push_back("engine gestures: " + fault);
  return faults;
}

}  // namespace moorhaven::hand_out_cases

#pragma once
// The hand-out limits as one table over time, shared by the native unit test and the
// Windows build's own check (tests/windows/hand_out_check.cpp): each step hands one
// address out of one window, at a time from the start, and says whether it goes out.
#include <chrono>
#include <string>
#include <vector>

#include "navigation/hand_outs.hpp"

namespace moorhaven::hand_out_cases {

struct Step {
  int window;
  int at_ms;
  StartedBy by;
  const char* address;
  const char* handed_out;  // what reaches the system, or nullptr when held back
};

constexpr auto member = StartedBy::member;
constexpr auto page = StartedBy::page;

inline constexpr Step k_steps[] = {
    {0, 0, page, "https://a.example/", "https://a.example/"},      // the first goes at once
    {0, 100, page, "https://b.example/", nullptr},                 // another within 10 s
    {1, 100, page, "https://b.example/", "https://b.example/"},    // another window: its own
    {0, 200, member, "https://c.example/", "https://c.example/"},  // a click always goes
    {0, 300, member, "https://c.example/", "https://c.example/"},  // ... again too
    {0, 400, page, "https://c.example/", nullptr},                 // the page repeats the member's
    {1, 500, page, "mailto:ada@example.com?attach=%2Fetc%2Fpasswd", nullptr},
    {0, 9999, page, "https://d.example/", nullptr},
    {0, 10000, page, "https://d.example/", "https://d.example/"},  // 10 s after the first
    {0, 10500, page, "https://d.example/", nullptr},               // a repeat
    {0, 12100, page, "https://d.example/", nullptr},  // no longer a repeat, still too soon
    {1, 10100, page, "mailto:ada@example.com?subject=Hi&ATTACH=%2Fetc%2Fpasswd",
     "mailto:ada@example.com?subject=Hi"},
    {1, 10200, member, "tel:+441234567890", "tel:+441234567890"},
};

// Plays the table; returns a description of each step that went otherwise, or nothing.
inline std::vector<std::string> play() {
  using Clock = HandOutLimiter::Clock;
  const Clock::time_point start{};
  Clock::time_point now = start;
  std::vector<std::string> opened;
  const auto open = [&](std::string_view target) {
    opened.emplace_back(target);
    return Result<void>{};
  };
  WindowHandOuts windows[] = {WindowHandOuts(open, [&] { return now; }),
                              WindowHandOuts(open, [&] { return now; })};
  std::vector<std::string> faults;
  for (const Step& step : k_steps) {
    now = start + std::chrono::milliseconds(step.at_ms);
    opened.clear();
    auto address = url::parse(step.address);
    if (!address) {
      faults.push_back(std::string(step.address) + ": not an address");
      continue;
    }
    (void)windows[step.window].hand_out(*address, step.by);
    const std::string expected = step.handed_out ? step.handed_out : "";
    const std::string actual = opened.empty() ? "" : opened.front();
    if (opened.size() > 1 || actual != expected)
      faults.push_back("window " + std::to_string(step.window) + " at " +
                       std::to_string(step.at_ms) + " ms, " + step.address + ": handed out \"" +
                       actual + "\", expected \"" + expected + "\"");
  }
  return faults;
}

}  // namespace moorhaven::hand_out_cases

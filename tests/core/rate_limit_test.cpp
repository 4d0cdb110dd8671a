#include "core/rate_limit.hpp"

#include <gtest/gtest.h>

namespace moorhaven {
namespace {

TEST(RateLimit, ABurstAtOnceThenOneAnInterval) {
  using namespace std::chrono_literals;
  const struct {
    int at_ms;
    bool admitted;
  } steps[] = {
      {0, true},    {0, true},     {0, true},     {0, false},  // a burst of three
      {999, false}, {1000, true},  {1000, false},              // then one a second
      {2500, true}, {2999, false}, {3000, true},  {9000, true},
      {9000, true}, {9000, true},  {9000, false},  // idle: the burst is back
  };
  RateLimit limit(3, 1s);
  for (const auto& step : steps)
    EXPECT_EQ(limit.admit(RateLimit::Clock::time_point{} + std::chrono::milliseconds(step.at_ms)),
              step.admitted)
        << "at " << step.at_ms << " ms";
}

}  // namespace
}  // namespace moorhaven

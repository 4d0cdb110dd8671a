/*
 * Checks that contain returns the callable's value, or the fallback when it throws, and writes the
 * label with the exception's message, or an unknown-type note, to standard error.
 */
#include "core/contain.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace moorhaven {
namespace {

TEST(Contain, LogsWhereAndWhatAndAnswersTheFallback) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(contain("drop handler", 7, []() -> int { throw std::runtime_error("no data"); }), 7);
  EXPECT_EQ(contain("key handler", 7, [] { return 3; }), 3);
  contain("timer", [] { throw 42; });
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "drop handler: no data\ntimer: an exception of unknown type\n");
}

}  // namespace
}  // namespace moorhaven

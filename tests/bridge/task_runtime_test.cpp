// Exceptions where nobody waits for them: in a command's task, and in the reply an
// invocation sends from its destructor.
#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <string>

#include "bridge/extension.hpp"
#include "bridge/task_runtime.hpp"

namespace moorhaven {
namespace {

// Destroyed when the handler that caught it is done with it: after it was logged.
struct Thrown : std::runtime_error {
  explicit Thrown(std::promise<void>* handled)
      : std::runtime_error("the task broke"), handled_(handled) {}
  Thrown(const Thrown&) = default;
  ~Thrown() override {
    if (handled_) handled_->set_value();
  }
  std::promise<void>* handled_;
};

TEST(TaskPool, ATaskThatThrowsIsLoggedAndThePoolServesOn) {
  testing::internal::CaptureStderr();
  std::promise<void> handled;
  bridge::spawn_task([&handled] { throw Thrown(&handled); });
  handled.get_future().wait();
  std::promise<int> next;
  bridge::spawn_task([&next] { next.set_value(7); });
  EXPECT_EQ(next.get_future().get(), 7);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("the task broke"), std::string::npos);
}

TEST(Invocation, AReplyThatThrowsFromTheDestructorIsLogged) {
  testing::internal::CaptureStderr();
  int replies = 0;
  {
    Invocation call("silent", nlohmann::json::object(), {}, {}, [&replies](CommandReply reply) {
      ++replies;
      EXPECT_EQ(reply.kind(), CommandReply::Kind::failure);
      throw std::runtime_error("the page is gone");
    });
  }
  EXPECT_EQ(replies, 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("the page is gone"), std::string::npos);
}

}  // namespace
}  // namespace moorhaven

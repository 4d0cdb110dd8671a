#include "webview/scheme_requests.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace moorhaven {
namespace {

using Requests = SchemeRequests<std::unique_ptr<std::string>>;

// One step on a tracker: add a request named after its id, answer one (take), or park
// one; `back` is the request the step gives back to answer, "" for none.
struct Step {
  enum Op { add, answer, park } op;
  Requests::Id id;
  std::string back;
};

TEST(SchemeRequests, AnswersOnceAndParksWhatIsLetGo) {
  const struct {
    const char* name;
    std::vector<Step> steps;
    std::size_t waiting, parked;
  } cases[] = {
      {"answered once", {{Step::add, 1, ""}, {Step::answer, 1, "1"}, {Step::answer, 1, ""}}, 0, 0},
      {"answered in any order",
       {{Step::add, 1, ""}, {Step::add, 2, ""}, {Step::answer, 2, "2"}, {Step::answer, 1, "1"}},
       0,
       0},
      {"parked, then never answered",
       {{Step::add, 1, ""}, {Step::park, 1, ""}, {Step::answer, 1, ""}, {Step::park, 1, ""}},
       0,
       1},
      {"answered, then let go: nothing to park",
       {{Step::add, 1, ""}, {Step::answer, 1, "1"}, {Step::park, 1, ""}},
       0,
       0},
      {"unknown ids", {{Step::add, 1, ""}, {Step::answer, 7, ""}, {Step::park, 0, ""}}, 1, 0},
  };
  for (const auto& c : cases) {
    Requests requests;
    for (const Step& step : c.steps) {
      std::unique_ptr<std::string> back;
      switch (step.op) {
        case Step::add:
          EXPECT_EQ(requests.add(std::make_unique<std::string>(std::to_string(step.id))), step.id)
              << c.name;
          continue;
        case Step::answer:
          if (auto taken = requests.take(step.id)) back = std::move(*taken);
          break;
        case Step::park:
          if (auto oldest = requests.park(step.id)) back = std::move(*oldest);
          break;
      }
      EXPECT_EQ(back ? *back : "", step.back) << c.name << ", request " << step.id;
    }
    EXPECT_EQ(requests.waiting(), c.waiting) << c.name;
    EXPECT_EQ(requests.parked(), c.parked) << c.name;
  }
}

TEST(SchemeRequests, PastTheCapTheOldestParkedComesBack) {
  Requests requests;
  for (std::size_t i = 0; i <= Requests::k_max_parked + 1; ++i) {
    requests.add(std::make_unique<std::string>(std::to_string(i + 1)));
  }
  requests.take(2);  // answered: never parked
  for (Requests::Id id = 1; id <= Requests::k_max_parked + 1; ++id) {
    if (id == 2) continue;
    EXPECT_FALSE(requests.park(id)) << id;
  }
  EXPECT_EQ(requests.parked(), 256u);
  auto oldest = requests.park(Requests::k_max_parked + 2);
  ASSERT_TRUE(oldest && *oldest);
  EXPECT_EQ(**oldest, "1");
  EXPECT_EQ(requests.parked(), Requests::k_max_parked);
  EXPECT_EQ(requests.find(Requests::k_max_parked + 2), nullptr);

  requests.clear();
  EXPECT_EQ(requests.parked(), 0u);
  EXPECT_EQ(requests.add(std::make_unique<std::string>("next")), Requests::k_max_parked + 3)
      << "ids are never reused";
}

}  // namespace
}  // namespace moorhaven

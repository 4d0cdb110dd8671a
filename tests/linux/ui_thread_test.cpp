#include <gtest/gtest.h>

#include <thread>

#include "gtk/ui_thread.hpp"

namespace moorhaven::gtk {
namespace {

// As on Windows: before there is a user-interface thread nobody is on it, and after,
// only that thread is.
TEST(UiThread, OnlyTheThreadThatEnteredIsOnIt) {
  EXPECT_FALSE(on_ui_thread());
  std::thread([] { enter_ui_thread(); }).join();
  EXPECT_FALSE(on_ui_thread());
  enter_ui_thread();
  EXPECT_TRUE(on_ui_thread());
  bool elsewhere = true;
  std::thread([&elsewhere] { elsewhere = on_ui_thread(); }).join();
  EXPECT_FALSE(elsewhere);
}

}  // namespace
}  // namespace moorhaven::gtk

#pragma once
// The web view of every test that needs one: it records the scripts the host evaluates
// in it (replies arrive from the task pool, so readers wait for them), or hands each to
// a function of the test's own as it arrives.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace moorhaven::testing {

class FakeWebView : public WebView {
 public:
  using ScriptSink = std::function<void(std::string script)>;

  FakeWebView() = default;
  explicit FakeWebView(ScriptSink sink) : sink_(std::move(sink)) {}

  std::string_view label() const override { return "main"; }
  std::string_view window_label() const override { return "main"; }
  void evaluate_script(std::string script) override {
    if (sink_) return sink_(std::move(script));
    {
      std::lock_guard lock(mutex_);
      scripts_.push_back(std::move(script));
    }
    changed_.notify_all();
  }

  // The first `count` scripts, waiting up to two seconds for them.
  std::vector<std::string> wait_for(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(2), [&] { return scripts_.size() >= count; });
    return scripts_;
  }

 private:
  ScriptSink sink_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> scripts_;
};

}  // namespace moorhaven::testing

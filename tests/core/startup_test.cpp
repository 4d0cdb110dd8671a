#include "main/startup.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "opener/opener.hpp"
#include "page_scripts/page_scripts.hpp"
#include "webview/web_view_setup.hpp"

namespace moorhaven {
namespace {

// The fatal hook must not return into start-up: tests turn it into an exception.
struct FatalStop {
  std::string diagnostic;
};

struct Recorder {
  std::vector<std::string> calls;
  std::vector<WindowDescription> windows;
  std::vector<WebViewSettings> web_views;
  std::string fail_web_view;  // when set, create_web_view fails with this text
  // What the claim on the profile answers: held (serving later starts), or taken over.
  bool profile_taken_over = false;
  std::function<Result<void>()> later_start;  // a later start's request, once served
};

class FakeClaim : public ProfileClaim {
 public:
  explicit FakeClaim(Recorder& recorder) : recorder_(recorder) {}
  void serve(std::function<Result<void>()> open_window) override {
    recorder_.calls.push_back("serve");
    recorder_.later_start = std::move(open_window);
  }

 private:
  Recorder& recorder_;
};

class FakeWindow : public Window {
 public:
  explicit FakeWindow(std::string label) : label_(std::move(label)) {}
  std::string_view label() const override { return label_; }

 private:
  std::string label_;
};

class FakeShell : public WindowShell {
 public:
  explicit FakeShell(Recorder& recorder) : recorder_(recorder) {}
  int run(std::function<void()> ready) override {
    recorder_.calls.push_back("run");
    ready();
    ready();  // a second event must not run the set-up step again
    // A later start on the same profile, while the loop runs.
    if (recorder_.later_start) {
      EXPECT_TRUE(recorder_.later_start());
    }
    return 0;
  }
  Result<Window*> create_window(const WindowDescription& description) override {
    recorder_.calls.push_back("create_window");
    recorder_.windows.push_back(description);
    windows_.push_back(std::make_unique<FakeWindow>(description.label));
    return windows_.back().get();
  }

 private:
  Recorder& recorder_;
  std::vector<std::unique_ptr<FakeWindow>> windows_;
};

class FakeEngine : public WebViewEngine {
 public:
  explicit FakeEngine(Recorder& recorder) : recorder_(recorder) {}
  std::string custom_scheme_origin(std::string_view scheme) const override {
    return "http://" + std::string(scheme) + ".localhost";
  }
  Result<std::shared_ptr<WebView>> create_web_view(Window&, WebViewSettings settings) override {
    recorder_.calls.push_back("create_web_view");
    recorder_.web_views.push_back(std::move(settings));
    if (!recorder_.fail_web_view.empty()) return fail(recorder_.fail_web_view);
    return std::shared_ptr<WebView>();
  }
  Activation::Source activation_source() const override { return Activation::Source::presses; }

 private:
  Recorder& recorder_;
};

StartupHooks fake_hooks(Recorder& recorder) {
  return StartupHooks{
      .random_bytes =
          [&] {
            recorder.calls.push_back("random_bytes");
            return std::array<std::uint8_t, 16>{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
          },
      .run_on_thread =
          [&](std::size_t stack, const std::function<void()>& work) {
            recorder.calls.push_back("thread " + std::to_string(stack));
            work();
            return true;
          },
      .load_default_window_icon = [&]() -> std::optional<WindowIcon> {
        recorder.calls.push_back("icon");
        return WindowIcon{{1, 2, 3, 4}, 1, 1};
      },
      .create_platform = [&](const AppContext& context) -> Result<Platform> {
        recorder.calls.push_back("create_platform");
        EXPECT_TRUE(context.default_window_icon.has_value());
        return Platform{std::make_unique<FakeShell>(recorder),
                        std::make_unique<FakeEngine>(recorder)};
      },
      .shell_open = [&](std::string_view target) -> Result<void> {
        recorder.calls.push_back("shell_open " + std::string(target));
        return {};
      },
      .local_app_data_folder = [] { return std::optional<std::string>("/home/u/.local/share"); },
      .claim_profile = [&](const std::string& profile) -> Result<std::unique_ptr<ProfileClaim>> {
        recorder.calls.push_back("claim_profile " + profile);
        if (recorder.profile_taken_over) return nullptr;
        return std::make_unique<FakeClaim>(recorder);
      },
      .fatal = [](std::string_view diagnostic) { throw FatalStop{std::string(diagnostic)}; },
  };
}

constexpr std::string_view k_record =
    R"({"name": "Moorhaven", "url": "https://community.moorhaven.example/", "domain": "moorhaven.example"})";

// The diagnostic of the fatal stop `run_client` makes, or nothing when it returns.
std::optional<std::string> fatal_stop(std::string_view record, const StartupHooks& hooks) {
  try {
    run_client(record, hooks);
  } catch (const FatalStop& stop) {
    return stop.diagnostic;
  }
  return std::nullopt;
}

TEST(Startup, RunsInOrderAndCreatesTheMainWindowOnce) {
  Recorder recorder;
  EXPECT_EQ(run_client(k_record, fake_hooks(recorder)), 0);
  // The profile is claimed first; once the first window stands, the claim serves later
  // starts, which get a window of their own over the same record.
  const std::vector<std::string> expected = {
      "claim_profile /home/u/.local/share/com.lanternfield.moorhaven.desktop",
      "random_bytes",
      "thread 8388608",
      "icon",
      "create_platform",
      "run",
      "create_window",
      "create_web_view",
      "serve",
      "create_window",
      "create_web_view",
  };
  EXPECT_EQ(recorder.calls, expected);

  ASSERT_EQ(recorder.windows.size(), 2u);
  EXPECT_EQ(recorder.windows[1].label, "main");
  EXPECT_EQ(recorder.windows[1].title, "Moorhaven");
  ASSERT_TRUE(recorder.web_views.at(1).start_address);
  EXPECT_EQ(recorder.web_views.at(1).start_address->href(), "https://community.moorhaven.example/");
  EXPECT_EQ(recorder.web_views.at(1).data_folder, recorder.web_views.at(0).data_folder);
  const WindowDescription& window = recorder.windows[0];
  EXPECT_EQ(window.label, "main");
  EXPECT_EQ(window.title, "Moorhaven");
  EXPECT_EQ(window.inner_size, (LogicalSize{1280, 820}));
  EXPECT_EQ(window.min_inner_size, (LogicalSize{400, 560}));

  const WebViewSettings& view = recorder.web_views.at(0);
  EXPECT_EQ(view.label, "main");
  ASSERT_TRUE(view.start_address);
  EXPECT_EQ(view.start_address->href(), "https://community.moorhaven.example/");
  EXPECT_EQ(view.data_folder, "/home/u/.local/share/com.lanternfield.moorhaven.desktop");
  EXPECT_EQ(view.custom_schemes.size(), 2u);
  EXPECT_TRUE(view.custom_schemes.contains("hostapp"));
  EXPECT_TRUE(view.custom_schemes.contains("hostcall"));
  EXPECT_TRUE(view.on_message);
  EXPECT_TRUE(view.on_drag_drop);
  EXPECT_EQ(browser_arguments(view),
            "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
            "--autoplay-policy=no-user-gesture-required");

  // The document-start scripts in the engine's running order: the bridge's, the
  // extensions' (opener first, then the built-ins), the program's own last.
  std::vector<std::string> expected_scripts = {
      scripts::host_marker_script(),
      scripts::invoke_script("HelloWorld0000000000"),
      scripts::metadata_script("main", "main"),
      scripts::core_script(FakeEngine(recorder).custom_scheme_origin(scripts::k_scheme_marker)),
      scripts::wrap_extension_script(opener::click_script),
      scripts::wrap_extension_script(scripts::path_script()),
      scripts::wrap_extension_script(scripts::listeners_script()),
      scripts::wrap_extension_script(scripts::drag_region_script()),
      std::string(scripts::link_target_script()),
  };
  ASSERT_EQ(view.init_scripts.size(), expected_scripts.size());
  for (std::size_t i = 0; i < expected_scripts.size(); ++i) {
    EXPECT_EQ(view.init_scripts[i].source, expected_scripts[i]) << "script " << i;
  }

  // The navigation handler holds the record's domain and hands outside addresses out.
  ASSERT_TRUE(view.on_navigation);
  auto outside = url::parse("https://elsewhere.test/x");
  ASSERT_TRUE(outside);
  EXPECT_EQ(view.on_navigation(*outside, StartedBy::page), NavigationDecision::refuse);
  EXPECT_EQ(recorder.calls.back(), "shell_open https://elsewhere.test/x");
  auto inside = url::parse("https://moorhaven.example/");
  ASSERT_TRUE(inside);
  EXPECT_EQ(view.on_navigation(*inside, StartedBy::page), NavigationDecision::allow);
}

TEST(Startup, AFaultyRecordStopsBeforeAnythingElse) {
  Recorder recorder;
  EXPECT_EQ(fatal_stop(R"({"name": "x", "url": "community", "domain": "d"})", fake_hooks(recorder)),
            "url: missing-scheme-non-relative-URL");
  EXPECT_TRUE(recorder.calls.empty());
}

TEST(Startup, AStartTakenOverByTheRunningClientEndsAtOnceWithSuccess) {
  Recorder recorder;
  recorder.profile_taken_over = true;
  EXPECT_EQ(run_client(k_record, fake_hooks(recorder)), 0);
  EXPECT_EQ(recorder.calls,
            std::vector<std::string>{
                "claim_profile /home/u/.local/share/com.lanternfield.moorhaven.desktop"});
}

TEST(Startup, FailuresLaterInStartUpAreFatalWithTheirDiagnostic) {
  {
    Recorder recorder;
    auto hooks = fake_hooks(recorder);
    hooks.claim_profile = [](const std::string&) -> Result<std::unique_ptr<ProfileClaim>> {
      return fail("the running client did not answer");
    };
    EXPECT_EQ(fatal_stop(k_record, hooks),
              "the app could not start: the running client did not answer");
  }
  {
    Recorder recorder;
    auto hooks = fake_hooks(recorder);
    hooks.run_on_thread = [](std::size_t, const std::function<void()>&) { return false; };
    EXPECT_EQ(fatal_stop(k_record, hooks), "unable to create thread with 8MiB stack");
  }
  {
    Recorder recorder;
    auto hooks = fake_hooks(recorder);
    hooks.create_platform = [](const AppContext&) -> Result<Platform> {
      return fail("no display");
    };
    EXPECT_EQ(fatal_stop(k_record, hooks), "the app could not start: no display");
  }
  {
    Recorder recorder;
    recorder.fail_web_view = "Could not find the webview runtime, make sure it is installed";
    EXPECT_EQ(fatal_stop(k_record, fake_hooks(recorder)),
              "Failed to setup app: error encountered during setup hook: Could not find the "
              "webview runtime, make sure it is installed");
  }
}

}  // namespace
}  // namespace moorhaven

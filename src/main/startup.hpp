#pragma once
// The program's entry: loads the site record, assembles the application and runs the
// event loop until the window is gone.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "context/app_context.hpp"
#include "navigation/navigation.hpp"
#include "platform/platform.hpp"

namespace moorhaven {

// The stack of the thread that builds the context.
inline constexpr std::size_t k_context_thread_stack = 8 * 1024 * 1024;

// What start-up asks of the operating system, in one place so tests can watch the order.
struct StartupHooks {
  std::function<std::array<std::uint8_t, 16>()> random_bytes;
  std::function<bool(std::size_t stack_size, const std::function<void()>& work)> run_on_thread;
  std::function<std::optional<WindowIcon>()> load_default_window_icon;
  std::function<Result<Platform>(const AppContext&)> create_platform;
  ShellOpen shell_open;
  std::function<std::optional<std::string>()> local_app_data_folder;
  std::function<Result<std::unique_ptr<ProfileClaim>>(const std::string& profile)> claim_profile;
  // Writes the diagnostic and ends the process; never returns.
  std::function<void(std::string_view diagnostic)> fatal;
};

// The operating system's own hooks (defined beside the backends' os:: functions).
StartupHooks system_hooks();

// Runs the client with the record built into the executable. Returns the exit status.
int run_client();

// The same with a given record text and hooks: the seam the start-up tests use.
int run_client(std::string_view record_text, const StartupHooks& hooks);

}  // namespace moorhaven

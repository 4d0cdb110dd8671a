// The product's start-up hooks. Kept apart from startup.cpp so that tests, which bring
// their own hooks, never pull the operating-system functions in.
#include "main/fatal.hpp"
#include "main/site_record.hpp"
#include "main/startup.hpp"

namespace moorhaven {

StartupHooks system_hooks() {
  return StartupHooks{
      .random_bytes = os::random_bytes,
      .run_on_thread = os::run_on_thread,
      .load_default_window_icon = os::load_default_window_icon,
      .create_platform = os::create_platform,
      .shell_open = os::shell_open,
      .local_app_data_folder = os::local_app_data_folder,
      .claim_profile = os::claim_profile,
      .fatal = [](std::string_view diagnostic) { fatal_stop(diagnostic); },
  };
}

int run_client() {
  return run_client(builtin::site_record_text, system_hooks());
}

}  // namespace moorhaven

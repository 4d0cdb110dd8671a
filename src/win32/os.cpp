// The operating-system services of the Windows client.
#include "win32/system.hpp"  // windows.h, before the headers that build on it

#include <bcrypt.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <utility>

#include "platform/platform.hpp"
#include "win32/icon.hpp"
#include "win32/ui_thread.hpp"

namespace moorhaven::os {
namespace {

using win32::os_error;

// The resource id under which the executable carries its icon group.
constexpr WORD k_icon_resource = 32512;

// The code to report for a failed ShellExecuteExW. Some shells (Wine's among them)
// leave the last error at 0 after showing their own message; the instance field then
// still says why, as one of the old SE_ERR codes.
DWORD shell_execute_error(const SHELLEXECUTEINFOW& info) {
  if (const DWORD code = GetLastError(); code != ERROR_SUCCESS) return code;
  const auto legacy = reinterpret_cast<INT_PTR>(info.hInstApp);
  switch (legacy) {
    case SE_ERR_NOASSOC:
    case SE_ERR_ASSOCINCOMPLETE:
      return ERROR_NO_ASSOCIATION;
    case SE_ERR_DLLNOTFOUND:
      return ERROR_DLL_NOT_FOUND;
    case SE_ERR_SHARE:
      return ERROR_SHARING_VIOLATION;
    case SE_ERR_FNF:
    case SE_ERR_PNF:
    case SE_ERR_ACCESSDENIED:
    case SE_ERR_OOM:
      return static_cast<DWORD>(legacy);
    default:
      return ERROR_GEN_FAILURE;
  }
}

// A single-threaded apartment for the life of the object; a thread already in an
// apartment (of either kind) stays in its own.
class ComApartment {
 public:
  ComApartment()
      : entered_(
            SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() {
    if (entered_) CoUninitialize();  // S_FALSE too counts once
  }

 private:
  bool entered_;
};

DWORD WINAPI thread_entry(void* work) noexcept {
  (*static_cast<const std::function<void()>*>(work))();
  return 0;
}

}  // namespace

Result<void> shell_open(std::string_view target) {
  const auto file = win32::to_wide(target);
  if (!file) return std::unexpected(os_error(ERROR_NO_UNICODE_TRANSLATION));
  // Any thread may call: the bridge's task threads do. The shell's handlers are COM
  // objects, some of them only for a single-threaded apartment, so a thread without one
  // enters one for the call. Such a thread has no message loop either, on which an
  // asynchronous hand-over could finish: there the call waits for it.
  const ComApartment apartment;
  const bool ui_thread = win32::on_ui_thread();
  // Otherwise no flags: the shell may show its own message when nothing handles the
  // address, and no process handle is kept. No verb: the scheme's default action.
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = ui_thread ? 0 : SEE_MASK_NOASYNC;
  info.hwnd = nullptr;
  info.lpVerb = nullptr;
  info.lpFile = file->c_str();
  info.lpParameters = nullptr;
  info.lpDirectory = nullptr;
  info.nShow = SW_SHOWNORMAL;
  info.lpClass = nullptr;
  if (ShellExecuteExW(&info)) return {};
  return std::unexpected(os_error(shell_execute_error(info)));
}

std::optional<std::string> local_app_data_folder() {
  wchar_t* path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path);
  const win32::CoTaskMemPtr<wchar_t> owned(path);  // freed also when the call fails
  if (FAILED(result) || path == nullptr) return std::nullopt;
  return win32::to_utf8(path);
}

std::array<std::uint8_t, 16> random_bytes() {
  std::array<std::uint8_t, 16> bytes{};
  // ProcessPrng is the system's own generator since Windows 10; it never fails. The
  // library stays loaded for the life of the process, like the pointer we keep.
  using ProcessPrng = BOOL WINAPI(PBYTE, SIZE_T);
  static const auto process_prng = win32::find_function<ProcessPrng>(
      LoadLibraryExW(L"bcryptprimitives.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32),
      "ProcessPrng");
  if (process_prng != nullptr && process_prng(bytes.data(), bytes.size())) return bytes;
  if (BCRYPT_SUCCESS(BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                                     BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    return bytes;
  }
  // The bytes become the key that guards the page bridge: a guessable key is worse than
  // no program.
  std::fputs("the system's random number generator failed\n", stderr);
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), EXIT_FAILURE);
  return bytes;
}

bool run_on_thread(std::size_t stack_size, const std::function<void()>& work) {
  // The size is a reservation of address space; pages are committed only as the thread
  // grows into them, so a large stack costs nothing until it is used.
  const win32::UniqueHandle thread(CreateThread(nullptr, stack_size, &thread_entry,
                                                const_cast<std::function<void()>*>(&work),
                                                STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
  if (!thread) return false;
  // The thread reads `work` until it ends: returning before that is not an option.
  if (WaitForSingleObject(thread.get(), INFINITE) != WAIT_OBJECT_0) std::terminate();
  return true;
}

std::optional<WindowIcon> load_default_window_icon() {
  int width = GetSystemMetrics(SM_CXICON);
  int height = GetSystemMetrics(SM_CYICON);
  if (width < 1) width = 32;
  if (height < 1) height = 32;

  const HMODULE module = GetModuleHandleW(nullptr);
  if (module == nullptr) return std::nullopt;
  // The system picks the best image of the group and scales it to the size asked for.
  const win32::UniqueIcon icon(static_cast<HICON>(LoadImageW(
      module, MAKEINTRESOURCEW(k_icon_resource), IMAGE_ICON, width, height, LR_DEFAULTCOLOR)));
  if (!icon) return std::nullopt;
  return win32::rgba_from_icon(icon.get(), width, height);
}

Result<std::unique_ptr<ProfileClaim>> claim_profile(const std::string&) {
  // WebView2 already shares one browser process among all the clients of a user data
  // folder, so each start keeps its own window over the one profile: nothing to hand over.
  struct Shared final : ProfileClaim {
    void serve(std::function<Result<void>()>) override {}
  };
  return std::make_unique<Shared>();
}

}  // namespace moorhaven::os

// The files of downloads: where they go, under which name, and what is removed of a
// download that did not finish.
#include "webkitgtk/download_files.hpp"

#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

#include "gtk/gobject_ptr.hpp"
#include "gtk/member_umask.hpp"
#include "gtk/translate.hpp"
#include "platform/platform.hpp"
#include "webview/download_names.hpp"

namespace moorhaven::webkitgtk {

namespace fs = std::filesystem;
using gtk::GCharPtr;

namespace {

// The engine writes a download beside its file, under the file's name and this ending,
// until it has finished.
constexpr std::string_view k_partial_ending = ".wkdownload";

}  // namespace

// Removes what a download that did not finish had written.
void remove_partial(const fs::path& destination) {
  if (destination.empty()) return;
  std::error_code ignored;
  fs::remove(destination, ignored);
  fs::remove(fs::path(destination) += k_partial_ending, ignored);
}

// The member's download folder (XDG_DOWNLOAD_DIR), else ~/Downloads.
fs::path download_folder() {
  if (const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) return folder;
  return fs::path(g_get_home_dir()) / "Downloads";
}

// Creates the first free name of `name` in `folder`. Created at once, so that two
// downloads of the same name never pick the same file.
std::optional<fs::path> reserve(const fs::path& folder, const std::string& name, std::string& why) {
  std::error_code error;
  // The member's own modes, not the profile's private ones.
  if (fs::create_directories(folder, error)) ::chmod(folder.c_str(), 0777 & ~gtk::member_umask());
  // Room for the engine's own ending, too.
  const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  const std::size_t max_bytes =
      (limit > 0 ? static_cast<std::size_t>(limit) : 255) - k_partial_ending.size();
  for (unsigned n = 0; n < 10000; ++n) {
    const fs::path candidate = folder / numbered_file_name(name, n, max_bytes);
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return candidate;
    }
    if (errno != EEXIST) {
      why = std::strerror(errno);
      return std::nullopt;
    }
  }
  why = gtk::tr("no free name");
  return std::nullopt;
}

// Shows the file selected in the file manager, or at least its folder.
void show_in_folder(const fs::path& file) {
  GCharPtr file_uri(g_filename_to_uri(file.c_str(), nullptr, nullptr));
  GCharPtr folder_uri(g_filename_to_uri(file.parent_path().c_str(), nullptr, nullptr));
  if (!file_uri || !folder_uri) return;
  const auto bus = gtk::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus) {
    // A failure has nowhere better to go than nowhere.
    (void)os::shell_open(folder_uri.get());
    return;
  }
  const gchar* uris[] = {file_uri.get(), nullptr};
  g_dbus_connection_call(bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems",
                         g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000,
                         nullptr,
                         gtk::guard([](GObject* source, GAsyncResult* result, gpointer folder) {
                           const GCharPtr uri(static_cast<gchar*>(folder));
                           const gtk::GVariantPtr reply(g_dbus_connection_call_finish(
                               G_DBUS_CONNECTION(source), result, nullptr));
                           if (!reply) (void)os::shell_open(uri.get());
                         }),
                         folder_uri.release());
}

}  // namespace moorhaven::webkitgtk

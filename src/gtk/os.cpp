// The operating-system services on Linux.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <pthread.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "gtk/gobject_ptr.hpp"
#include "platform/platform.hpp"

namespace moorhaven {

namespace builtin {
extern const std::string_view default_window_icon_png;
}

namespace os {

Result<void> shell_open(std::string_view target) {
  GError* raw = nullptr;
  // Launching is asynchronous: this returns once the handler has been asked to start.
  // Any thread may ask: the lookup and the start are synchronous and tied to no main
  // loop, and no launch context (which would belong to the display, and so to the
  // user-interface thread) is passed.
  if (!g_app_info_launch_default_for_uri(std::string(target).c_str(), nullptr, &raw)) {
    gtk::GErrorPtr error(raw);
    return fail(error ? error->message : "no handler");
  }
  return {};
}

std::optional<std::string> local_app_data_folder() {
  const char* folder = g_get_user_data_dir();
  if (!folder || !*folder) return std::nullopt;
  return std::string(folder);
}

std::array<std::uint8_t, 16> random_bytes() {
  std::array<std::uint8_t, 16> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      // A predictable invoke key would be worse than no program at all.
      std::abort();
    }
    filled += static_cast<std::size_t>(got);
  }
  return bytes;
}

bool run_on_thread(std::size_t stack_size, const std::function<void()>& work) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  const bool sized = pthread_attr_setstacksize(&attributes, stack_size) == 0;
  pthread_t thread;
  const bool started = sized && pthread_create(
                                    &thread, &attributes,
                                    [](void* data) -> void* {
                                      (*static_cast<const std::function<void()>*>(data))();
                                      return nullptr;
                                    },
                                    const_cast<std::function<void()>*>(&work)) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) return false;
  pthread_join(thread, nullptr);
  return true;
}

std::optional<WindowIcon> load_default_window_icon() {
  const std::string_view png = builtin::default_window_icon_png;
  auto loader = gtk::adopt(gdk_pixbuf_loader_new());
  const bool written =
      gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png.data()), png.size(),
                              nullptr) &&
      gdk_pixbuf_loader_close(loader.get(), nullptr);
  if (!written) return std::nullopt;
  GdkPixbuf* decoded = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!decoded) return std::nullopt;
  // Always four channels of eight bits, whatever the file holds.
  auto pixbuf = gtk::adopt(gdk_pixbuf_add_alpha(decoded, FALSE, 0, 0, 0));
  if (!pixbuf) return std::nullopt;

  WindowIcon icon;
  icon.width = static_cast<std::uint32_t>(gdk_pixbuf_get_width(pixbuf.get()));
  icon.height = static_cast<std::uint32_t>(gdk_pixbuf_get_height(pixbuf.get()));
  const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf.get());
  const std::size_t row = std::size_t{icon.width} * 4;
  icon.rgba.resize(row * icon.height);
  for (std::uint32_t y = 0; y < icon.height; ++y) {
    std::memcpy(icon.rgba.data() + y * row, pixels + std::size_t(y) * stride, row);
  }
  return icon;
}

}  // namespace os
}  // namespace moorhaven

// One client per profile on Linux, and a profile only its member can read.
//
// WebKitGTK gives each process an engine of its own; two of them over one profile
// overwrite each other's local storage. So the first client holds an advisory lock on
// a file in the profile folder for as long as it runs, and listens on a local socket
// beside it; a later start finds the lock taken, asks over the socket for a window and
// ends. The kernel drops the lock with its holder, however that ends, so a client that
// was killed leaves nothing that stops the next one. (GApplication would do the same
// over D-Bus, but only where a session bus runs; this needs none.)
#include <fcntl.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/rate_limit.hpp"
#include "gtk/gobject_ptr.hpp"
#include "gtk/member_umask.hpp"
#include "platform/platform.hpp"

namespace moorhaven {

namespace {

// Set once, before the program narrows the umask.
std::optional<mode_t> started_umask;

constexpr const char* k_lock_name = "instance.lock";
constexpr const char* k_socket_name = "instance.socket";
constexpr std::string_view k_request = "window\n";
constexpr std::string_view k_opened = "opened\n";
// The running client is opening windows as fast as it will: ask again in a moment.
constexpr std::string_view k_busy = "busy\n";
// How long a start waits for a running client to answer (it may itself be starting,
// or closing) before it gives up.
constexpr auto k_answer_wait = std::chrono::seconds(20);
constexpr auto k_retry_pause = std::chrono::milliseconds(50);
constexpr auto k_busy_pause = std::chrono::milliseconds(500);

Error os_error(const std::string& what, int code = errno) {
  return Error{what + ": " + std::strerror(code)};
}

// A file descriptor closed with its owner.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

// The folder and any missing parents, 0700 as the XDG base directories want them. An
// existing profile of an older, laxer run is closed to others as well.
Result<void> make_private_folder(const std::filesystem::path& folder) {
  std::filesystem::path built;
  for (const auto& part : folder) {
    built /= part;
    if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST)
      return std::unexpected(os_error("cannot create " + built.string()));
  }
  if (::chmod(folder.c_str(), 0700) != 0)
    return std::unexpected(os_error("cannot protect " + folder.string()));
  return {};
}

// The socket's address. sun_path holds 107 characters; a longer profile path is reached
// through the folder's open descriptor instead.
socklen_t socket_address(const std::filesystem::path& folder, int folder_fd, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  std::string path = (folder / k_socket_name).string();
  if (path.size() >= sizeof address.sun_path)
    path = "/proc/self/fd/" + std::to_string(folder_fd) + "/" + k_socket_name;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
}

bool same_user(int socket) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
         peer.uid == ::geteuid();
}

// The longest line either side reads: a request and its answer are a few words each.
constexpr std::size_t k_max_line = 64;

// Reads the running client's one-line answer within the socket's receive timeout.
std::string read_line(int socket) {
  std::string line;
  char c = 0;
  while (line.size() < k_max_line && ::read(socket, &c, 1) == 1) {
    line += c;
    if (c == '\n') break;
  }
  return line;
}

bool write_all(int socket, std::string_view text) {
  while (!text.empty()) {
    const ssize_t sent = ::send(socket, text.data(), text.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

void set_timeout(int socket, std::chrono::milliseconds wait) {
  const timeval limit{.tv_sec = static_cast<time_t>(wait.count() / 1000),
                      .tv_usec = static_cast<suseconds_t>(wait.count() % 1000 * 1000)};
  ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

enum class Asked { opened, refused, busy, no_answer };

// Asks the client holding the lock for a window. No answer means it is not listening
// yet, or no longer: the caller tries the lock again.
Asked ask_for_window(const sockaddr_un& address, socklen_t length, std::chrono::milliseconds wait) {
  Fd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket) return Asked::no_answer;
  if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0)
    return Asked::no_answer;
  // Only a client of this very user may take the start over.
  if (!same_user(socket.get())) return Asked::refused;
  set_timeout(socket.get(), wait);
  if (!write_all(socket.get(), k_request)) return Asked::no_answer;
  const std::string answer = read_line(socket.get());
  if (answer == k_opened) return Asked::opened;
  if (answer == k_busy) return Asked::busy;
  return answer.empty() ? Asked::no_answer : Asked::refused;
}

// Whether a window of this client is still up. Without one the loop is ending.
bool has_window() {
  const gtk::GListPtr windows(gtk_window_list_toplevels());
  bool found = false;
  for (GList* item = windows.get(); item && !found; item = item->next) {
    auto* window = GTK_WINDOW(item->data);
    found = gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL &&
            gtk_widget_get_visible(GTK_WIDGET(window));
  }
  return found;
}

// A later start writes its request at once, in one piece. A connection that has not
// sent it this long after it was accepted is dropped, and only so many wait at once, so
// that no other program of the member's can hold up the window or use up its files.
constexpr auto k_request_time = std::chrono::seconds(2);
constexpr std::size_t k_max_waiting = 16;

// However many come, windows open a few at once and then one a second: another program
// of the member's cannot bury the desktop in them.
constexpr unsigned k_window_burst = 3;
constexpr auto k_window_every = std::chrono::seconds(1);

// The line for a dropped connection, at most one a second; what that leaves out is
// counted in the next.
class DropLog {
 public:
  DropLog() = default;
  DropLog(const DropLog&) = delete;
  DropLog& operator=(const DropLog&) = delete;
  ~DropLog() {
    if (source_) g_source_remove(source_);
    write_left_out();  // the last word, however soon after the last line
  }

  void dropped(const char* why) {
    last_why_ = why;
    if (limit_.admit(std::chrono::steady_clock::now())) {
      log_failure("second start: dropped a connection", why);
    } else {
      ++left_out_;
      if (!source_)
        source_ = g_timeout_add(std::chrono::milliseconds(k_every).count(), gtk::guarded<&on_later>,
                                this);
    }
  }

 private:
  static constexpr auto k_every = std::chrono::seconds(1);

  static gboolean on_later(gpointer data) {
    auto* self = static_cast<DropLog*>(data);
    if (!self->limit_.admit(std::chrono::steady_clock::now())) return G_SOURCE_CONTINUE;
    self->source_ = 0;
    self->write_left_out();
    return G_SOURCE_REMOVE;
  }

  void write_left_out() {
    if (left_out_ == 0) return;
    log_failure("second start: dropped " + std::to_string(left_out_) + " more connections",
                std::string("the last: ") + last_why_);
    left_out_ = 0;
  }

  RateLimit limit_{1, k_every};
  unsigned left_out_ = 0;
  const char* last_why_ = "";
  guint source_ = 0;
};

class HeldProfile final : public ProfileClaim {
 public:
  HeldProfile(Fd lock, Fd listener, Fd folder, std::string socket_name)
      : lock_(std::move(lock)),
        listener_(std::move(listener)),
        folder_(std::move(folder)),
        socket_name_(std::move(socket_name)) {}

  ~HeldProfile() override {
    if (source_) g_source_remove(source_);
    waiting_.clear();
    // Stop listening before the lock goes (it goes with the process): a start that
    // meets neither takes the profile over.
    listener_ = Fd();
    ::unlinkat(folder_.get(), socket_name_.c_str(), 0);
  }

  void serve(std::function<Result<void>()> open_window) override {
    open_window_ = std::move(open_window);
    source_ =
        g_unix_fd_add(listener_.get(), G_IO_IN, gtk::guarded<&HeldProfile::on_incoming>, this);
  }

 private:
  // One accepted connection, read as its bytes arrive: the main thread never waits for
  // a peer, however slowly it writes.
  struct Asker {
    HeldProfile* owner;
    Fd socket;
    std::string line;
    guint watch = 0;
    guint deadline = 0;

    Asker(HeldProfile* held, Fd peer) : owner(held), socket(std::move(peer)) {}
    Asker(const Asker&) = delete;
    Asker& operator=(const Asker&) = delete;
    ~Asker() {
      if (watch) g_source_remove(watch);
      if (deadline) g_source_remove(deadline);
    }
  };

  static gboolean on_incoming(gint, GIOCondition, gpointer data) {
    auto* self = static_cast<HeldProfile*>(data);
    for (;;) {
      Fd peer(::accept4(self->listener_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
      if (!peer) return G_SOURCE_CONTINUE;  // none left, or a peer that gave up meanwhile
      if (!same_user(peer.get())) continue;
      // The last window closed and the loop is ending: a window opened now would go with
      // it. Unanswered, the start tries the lock again and gets it once this one is gone.
      if (!has_window()) {
        self->source_ = 0;
        return G_SOURCE_REMOVE;
      }
      // A start's request is most often there already; the oldest waiting connection is
      // the likeliest to send none.
      if (self->waiting_.size() >= k_max_waiting) {
        self->drops_.dropped("too many connections waited for their request");
        self->waiting_.erase(self->waiting_.begin());
      }
      auto& asker = *self->waiting_.emplace_back(std::make_unique<Asker>(self, std::move(peer)));
      if (self->read(asker)) continue;
      asker.watch = g_unix_fd_add(asker.socket.get(), G_IO_IN, gtk::guarded<&on_readable>, &asker);
      asker.deadline = g_timeout_add(std::chrono::milliseconds(k_request_time).count(),
                                     gtk::guarded<&on_late>, &asker);
    }
  }

  static gboolean on_readable(gint, GIOCondition, gpointer data) {
    auto& asker = *static_cast<Asker*>(data);
    return asker.owner->read(asker) ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
  }

  static gboolean on_late(gpointer data) {
    auto& asker = *static_cast<Asker*>(data);
    asker.owner->drops_.dropped("no request in time");
    asker.owner->forget(asker);
    return G_SOURCE_REMOVE;
  }

  // Takes what the peer has sent so far. True when the connection is done with: it is
  // answered, or dropped, and forgotten.
  bool read(Asker& asker) {
    for (;;) {
      char buffer[k_max_line];
      const ssize_t got =
          ::recv(asker.socket.get(), buffer, k_max_line - asker.line.size(), MSG_DONTWAIT);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && errno == EAGAIN) return false;
      if (got > 0) asker.line.append(buffer, static_cast<std::size_t>(got));
      if (got > 0 && asker.line.find('\n') == asker.line.npos && asker.line.size() < k_max_line)
        continue;
      break;
    }
    if (asker.line != k_request) {
      if (!asker.line.empty()) drops_.dropped("not a request for a window");
    } else if (has_window()) {
      if (windows_.admit(std::chrono::steady_clock::now())) {
        answer(asker, open_window_() ? k_opened : "failed\n");
      } else {
        drops_.dropped("too many window requests");
        answer(asker, k_busy);  // without a window: a start asks again in a moment
      }
    }
    forget(asker);
    return true;
  }

  static void answer(const Asker& asker, std::string_view text) {
    // A few bytes on a fresh connection always fit; a peer that left misses them.
    (void)::send(asker.socket.get(), text.data(), text.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  }

  void forget(const Asker& asker) {
    std::erase_if(waiting_, [&](const std::unique_ptr<Asker>& a) { return a.get() == &asker; });
  }

  Fd lock_;
  Fd listener_;
  Fd folder_;
  std::string socket_name_;
  std::function<Result<void>()> open_window_;
  guint source_ = 0;
  std::vector<std::unique_ptr<Asker>> waiting_;
  RateLimit windows_{k_window_burst, k_window_every};
  DropLog drops_;
};

}  // namespace

mode_t gtk::member_umask() {
  if (started_umask) return *started_umask;
  // umask() can only read the mask by setting another, and for that moment every file any
  // thread makes gets it: read it from the kernel's status file instead (Linux 4.7 on),
  // and where that has none, set the narrowest mask for the moment rather than none.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (!line.starts_with("Umask:")) continue;
    const char* digits = line.c_str() + 6;
    char* end = nullptr;
    const unsigned long mask = std::strtoul(digits, &end, 8);
    if (end != digits) return static_cast<mode_t>(mask & 0777);
  }
  const mode_t current = ::umask(077);
  ::umask(current);
  return current;
}

namespace os {

Result<std::unique_ptr<ProfileClaim>> claim_profile(const std::string& folder_text) {
  const std::filesystem::path folder(folder_text);
  // Everything the program and its engine write from here on is the member's alone:
  // the engine's processes are started later and inherit this.
  const mode_t before = ::umask(077);
  if (!started_umask) started_umask = before;
  if (auto made = make_private_folder(folder); !made) return std::unexpected(made.error());
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir) return std::unexpected(os_error("cannot open " + folder.string()));
  Fd lock(::openat(dir.get(), k_lock_name, O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (!lock) return std::unexpected(os_error("cannot open " + (folder / k_lock_name).string()));
  sockaddr_un address;
  const socklen_t length = socket_address(folder, dir.get(), address);

  const auto give_up = std::chrono::steady_clock::now() + k_answer_wait;
  bool busy = false;  // the last answer: too many windows asked for at once
  while (std::chrono::steady_clock::now() < give_up) {
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) == 0) {
      // Ours. A socket still there was left by a client that died: nobody listens on it.
      ::unlinkat(dir.get(), k_socket_name, 0);
      Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
      if (!listener ||
          ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
          ::listen(listener.get(), 16) != 0) {
        return std::unexpected(os_error("cannot listen at " + (folder / k_socket_name).string()));
      }
      return std::make_unique<HeldProfile>(std::move(lock), std::move(listener), std::move(dir),
                                           k_socket_name);
    }
    if (errno != EWOULDBLOCK && errno != EINTR)
      return std::unexpected(os_error("cannot lock " + (folder / k_lock_name).string()));
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        give_up - std::chrono::steady_clock::now());
    switch (ask_for_window(address, length, std::max(left, std::chrono::milliseconds(1)))) {
      case Asked::opened:
        return nullptr;
      case Asked::refused:
        return fail("the running client could not open a window");
      case Asked::busy:
        busy = true;
        std::this_thread::sleep_for(k_busy_pause);
        break;
      case Asked::no_answer:
        busy = false;
        std::this_thread::sleep_for(k_retry_pause);
        break;
    }
  }
  return fail(busy ? "the running client was asked for too many windows at once"
                   : "the running client did not answer");
}

}  // namespace os
}  // namespace moorhaven

// A page's notifications on the desktop's notification service, sent by the program
// rather than the engine, which can neither bring the page's window up on a click nor
// take a notification back once shown. As on Windows: the sender is the program's name,
// a click reaches the page and brings up the window whose page showed the notification,
// and a page that goes (another page, or the window closing) takes its notifications
// with it rather than leaving clicks that lead nowhere.
//
// A page cannot flood the desktop: a window has a few on screen at most, a newer one
// taking the place of its oldest, and after a short burst about one a second goes out;
// the rest are dropped. To the page a dropped notification was shown and then closed,
// as one the member dismissed at once: nothing it waits for stays pending.
#include <gio/gio.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string_view>
#include <vector>

#include "core/rate_limit.hpp"
#include "gtk/gobject_ptr.hpp"
#include "gtk/translate.hpp"
#include "gtk/window_shell.hpp"
#include "webkitgtk/defaults.hpp"
#include "webview/notification_text.hpp"

namespace moorhaven::webkitgtk {

using gtk::adopt;
using gtk::connect;
using gtk::GObjectPtr;
using gtk::guarded;
using gtk::retain;

namespace {

constexpr const char* k_service = "org.freedesktop.Notifications";
constexpr const char* k_path = "/org/freedesktop/Notifications";

// On screen at once for one window, those still on their way counted.
constexpr std::size_t k_on_screen = 3;
// How many go out at once, and then how often one more does.
constexpr unsigned k_burst = 3;
constexpr auto k_every = std::chrono::seconds(1);

class Shown {
 public:
  explicit Shown(WebKitWebView* view) : view_(view), cancel_(adopt(g_cancellable_new())) {
    connect<&on_show>(view, "show-notification", this);
    connect<&on_load_changed>(view, "load-changed", this);
    connect<&on_destroy>(view, "destroy", this);
  }
  ~Shown() {
    close_all();
    if (settle_source_) g_source_remove(settle_source_);
    g_cancellable_cancel(cancel_.get());
    if (bus_) g_dbus_connection_signal_unsubscribe(bus_.get(), subscription_);
  }
  Shown(const Shown&) = delete;
  Shown& operator=(const Shown&) = delete;

 private:
  struct OnScreen {
    guint32 id;
    GObjectPtr<WebKitNotification> notification;
  };

  struct Pending {
    Shown* self;
    GObjectPtr<WebKitNotification> notification;
    unsigned page;  // the page it came from (see page_)
  };

  static gboolean on_show(WebKitWebView*, WebKitNotification* notification, Shown* self) {
    // The session bus from the first notification on: a page that shows none never waits
    // for it.
    if (!self->bus_) {
      self->bus_ = adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
      if (!self->bus_) return FALSE;  // the engine's own way, which has no bus either
      self->subscription_ = g_dbus_connection_signal_subscribe(
          self->bus_.get(), nullptr, k_service, nullptr, k_path, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
          guarded<&on_signal>, self, nullptr);
      g_dbus_connection_call(self->bus_.get(), k_service, k_path, k_service, "GetCapabilities",
                             nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, -1,
                             self->cancel_.get(), guarded<&on_capabilities>, self);
    }
    // A full screen makes room by replacing its oldest notification; one whose every
    // place is still on its way has none to give.
    const bool full = self->shown_.size() + self->pending_ >= k_on_screen;
    if ((full && self->shown_.empty()) || !self->rate_.admit(std::chrono::steady_clock::now())) {
      self->settle(notification);
      return TRUE;
    }
    guint32 replaces = 0;
    if (full) {
      OnScreen oldest = std::move(self->shown_.front());
      self->shown_.erase(self->shown_.begin());
      g_signal_handlers_disconnect_by_data(oldest.notification.get(), self);
      webkit_notification_close(oldest.notification.get());  // the page's close event
      replaces = oldest.id;
    }
    GVariantBuilder actions, hints;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    g_variant_builder_add(&actions, "s", "default");
    g_variant_builder_add(&actions, "s", gtk::tr("Open"));
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    // The desktop entry is named after the program's name, the identifier.
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(g_get_prgname()));
    const char* title = webkit_notification_get_title(notification);
    const char* body = webkit_notification_get_body(notification);
    const NotificationText text =
        notification_text(title ? title : "", body ? body : "", self->body_markup_);
    g_dbus_connection_call(
        self->bus_.get(), k_service, k_path, k_service, "Notify",
        g_variant_new("(susssasa{sv}i)", g_get_application_name(), replaces, "", text.title.c_str(),
                      text.body.c_str(), &actions, &hints, -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, self->cancel_.get(),
        guarded<&on_notified>, new Pending{self, retain(notification), self->page_});
    ++self->pending_;
    return TRUE;
  }

  static void on_capabilities(GObject* bus, GAsyncResult* result, gpointer data) {
    GError* raw = nullptr;
    const gtk::GVariantPtr reply(
        g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &raw));
    const gtk::GErrorPtr error(raw);
    if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;  // gone
    if (!reply) return;  // escaped, as a service that reads markup wants it
    const gtk::GVariantPtr names(g_variant_get_child_value(reply.get(), 0));
    bool markup = false;
    for (gsize i = 0; i < g_variant_n_children(names.get()); ++i) {
      const char* name = nullptr;
      g_variant_get_child(names.get(), i, "&s", &name);
      markup = markup || std::string_view(name) == "body-markup";
    }
    static_cast<Shown*>(data)->body_markup_ = markup;
  }

  static void on_notified(GObject* bus, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
    GError* raw = nullptr;
    const gtk::GVariantPtr reply(
        g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &raw));
    const gtk::GErrorPtr error(raw);
    if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;  // gone
    Shown* self = pending->self;
    --self->pending_;
    WebKitNotification* notification = pending->notification.get();
    if (!reply) {  // no service: nothing is shown
      webkit_notification_close(notification);
      return;
    }
    guint32 id = 0;
    g_variant_get(reply.get(), "(u)", &id);
    if (pending->page != self->page_) {  // its page went while it was on its way
      self->withdraw(id);
      webkit_notification_close(notification);
      return;
    }
    connect<&on_closed_by_page>(notification, "closed", self);
    const auto same = self->find(id);
    if (same != self->shown_.end()) {  // the service gave a place back: the newer one has it
      g_signal_handlers_disconnect_by_data(same->notification.get(), self);
      webkit_notification_close(same->notification.get());
      self->shown_.erase(same);
    }
    self->shown_.push_back({id, std::move(pending->notification)});
  }

  static void on_signal(GDBusConnection*, const char*, const char*, const char*, const char* name,
                        GVariant* parameters, gpointer data) {
    auto* self = static_cast<Shown*>(data);
    const std::string_view signal = name;
    guint32 id = 0;
    if (signal == "ActionInvoked" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
      g_variant_get(parameters, "(u&s)", &id, nullptr);
      auto found = self->find(id);
      if (found == self->shown_.end()) return;
      GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(self->view_));
      if (GTK_IS_WINDOW(toplevel)) gtk::present(GTK_WINDOW(toplevel));
      webkit_notification_clicked(found->notification.get());  // the page's click event
    } else if (signal == "NotificationClosed" &&
               g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
      g_variant_get(parameters, "(uu)", &id, nullptr);
      auto found = self->find(id);
      if (found == self->shown_.end()) return;
      GObjectPtr<WebKitNotification> notification = std::move(found->notification);
      self->shown_.erase(found);
      g_signal_handlers_disconnect_by_data(notification.get(), self);
      webkit_notification_close(notification.get());  // the page's close event
    }
  }

  // The page closed it, or the engine did for the page.
  static void on_closed_by_page(WebKitNotification* notification, Shown* self) {
    const auto found = std::ranges::find_if(
        self->shown_, [&](const OnScreen& s) { return s.notification.get() == notification; });
    if (found == self->shown_.end()) return;
    g_signal_handlers_disconnect_by_data(notification, self);
    self->withdraw(found->id);
    self->shown_.erase(found);
  }

  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, Shown* self) {
    if (event == WEBKIT_LOAD_COMMITTED) self->close_all();
  }

  static void on_destroy(GtkWidget*, Shown* self) { self->close_all(); }

  std::vector<OnScreen>::iterator find(guint32 id) {
    return std::ranges::find(shown_, id, &OnScreen::id);
  }

  // A dropped notification, closed for the page once the engine has told the page it was
  // shown (it does when this handler takes a notification): the page's show and close
  // events come, in that order, and the engine forgets it, as this program does.
  void settle(WebKitNotification* notification) {
    settling_.push_back(retain(notification));
    // At the engine's own priority, so that a flood of notifications cannot put it off.
    if (!settle_source_)
      settle_source_ = g_idle_add_full(G_PRIORITY_DEFAULT, guarded<&on_settle>, this, nullptr);
  }

  static gboolean on_settle(gpointer data) {
    auto* self = static_cast<Shown*>(data);
    self->settle_source_ = 0;
    for (auto& notification : std::exchange(self->settling_, {}))
      webkit_notification_close(notification.get());
    return G_SOURCE_REMOVE;
  }

  void withdraw(guint32 id) {
    g_dbus_connection_call(bus_.get(), k_service, k_path, k_service, "CloseNotification",
                           g_variant_new("(u)", id), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                           nullptr, nullptr);
  }

  void close_all() {
    ++page_;  // what is still on its way belongs to the page that went
    // Nothing shown, nothing to withdraw: the flush below would only stall a navigation.
    if (shown_.empty()) return;
    for (auto& [id, notification] : std::exchange(shown_, {})) {
      g_signal_handlers_disconnect_by_data(notification.get(), this);
      withdraw(id);
      webkit_notification_close(notification.get());
    }
    if (bus_) g_dbus_connection_flush_sync(bus_.get(), nullptr, nullptr);
  }

  WebKitWebView* view_;  // not owned: the view owns us
  GObjectPtr<GCancellable> cancel_;
  GObjectPtr<GDBusConnection> bus_;
  guint subscription_ = 0;
  // Whether the service reads a body as markup; until it has said, it may.
  bool body_markup_ = true;
  std::vector<OnScreen> shown_;  // oldest first, at most k_on_screen
  std::size_t pending_ = 0;      // sent, not yet answered
  unsigned page_ = 0;            // counts the pages this view has shown
  RateLimit rate_{k_burst, k_every};
  std::vector<GObjectPtr<WebKitNotification>> settling_;
  guint settle_source_ = 0;
};

}  // namespace

void attach_notifications(WebKitWebView* view) {
  keep_with(view, "moorhaven-notifications", std::make_unique<Shown>(view));
}

}  // namespace moorhaven::webkitgtk

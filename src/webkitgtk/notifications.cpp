// A page's notifications on the desktop's notification service, sent by the program
// rather than the engine, which can neither bring the page's window up on a click nor
// take a notification back once shown. As on Windows: the sender is the program's name,
// a click reaches the page and brings up the window whose page showed the notification,
// and a page that goes (another page, or the window closing) takes its notifications
// with it rather than leaving clicks that lead nowhere.
#include <gio/gio.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "gtk/gobject_ptr.hpp"
#include "gtk/window_shell.hpp"
#include "webkitgtk/defaults.hpp"

namespace moorhaven::webkitgtk {

using gtk::adopt;
using gtk::connect;
using gtk::GObjectPtr;
using gtk::guarded;
using gtk::retain;

namespace {

constexpr const char* k_service = "org.freedesktop.Notifications";
constexpr const char* k_path = "/org/freedesktop/Notifications";

class Shown {
 public:
  explicit Shown(WebKitWebView* view) : view_(view), cancel_(adopt(g_cancellable_new())) {
    connect<&on_show>(view, "show-notification", this);
    connect<&on_load_changed>(view, "load-changed", this);
    connect<&on_destroy>(view, "destroy", this);
  }
  ~Shown() {
    close_all();
    g_cancellable_cancel(cancel_.get());
    if (bus_) g_dbus_connection_signal_unsubscribe(bus_.get(), subscription_);
  }
  Shown(const Shown&) = delete;
  Shown& operator=(const Shown&) = delete;

 private:
  static gboolean on_show(WebKitWebView*, WebKitNotification* notification, Shown* self) {
    // The session bus from the first notification on: a page that shows none never waits
    // for it.
    if (!self->bus_) {
      self->bus_ = adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
      if (!self->bus_) return FALSE;  // the engine's own way, which has no bus either
      self->subscription_ = g_dbus_connection_signal_subscribe(
          self->bus_.get(), nullptr, k_service, nullptr, k_path, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
          guarded<&on_signal>, self, nullptr);
    }
    GVariantBuilder actions, hints;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    g_variant_builder_add(&actions, "s", "default");
    g_variant_builder_add(&actions, "s", "Open");
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    // The desktop entry is named after the program's name, the identifier.
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(g_get_prgname()));
    const char* title = webkit_notification_get_title(notification);
    const char* body = webkit_notification_get_body(notification);
    g_dbus_connection_call(
        self->bus_.get(), k_service, k_path, k_service, "Notify",
        g_variant_new("(susssasa{sv}i)", g_get_application_name(), 0u, "", title ? title : "",
                      body ? body : "", &actions, &hints, -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, self->cancel_.get(),
        guarded<&on_notified>, new Pending{self, retain(notification)});
    return TRUE;
  }

  struct Pending {
    Shown* self;
    GObjectPtr<WebKitNotification> notification;
  };

  static void on_notified(GObject* bus, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
    GError* raw = nullptr;
    const gtk::GVariantPtr reply(
        g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &raw));
    const gtk::GErrorPtr error(raw);
    if (!reply) return;  // cancelled with its view, or no service: nothing is shown
    guint32 id = 0;
    g_variant_get(reply.get(), "(u)", &id);
    Shown* self = pending->self;
    WebKitNotification* notification = pending->notification.get();
    connect<&on_closed_by_page>(notification, "closed", self);
    self->shown_.insert_or_assign(id, std::move(pending->notification));
  }

  static void on_signal(GDBusConnection*, const char*, const char*, const char*, const char* name,
                        GVariant* parameters, gpointer data) {
    auto* self = static_cast<Shown*>(data);
    const std::string_view signal = name;
    guint32 id = 0;
    if (signal == "ActivationToken" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
      // Sent just before the click's ActionInvoked: what lets the window come up under
      // Wayland.
      const char* token = nullptr;
      g_variant_get(parameters, "(u&s)", &id, &token);
      if (self->shown_.contains(id)) self->activation_ = {id, token};
    } else if (signal == "ActionInvoked" &&
               g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
      g_variant_get(parameters, "(u&s)", &id, nullptr);
      auto found = self->shown_.find(id);
      if (found == self->shown_.end()) return;
      const auto activation = std::exchange(self->activation_, {});
      GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(self->view_));
      if (GTK_IS_WINDOW(toplevel))
        gtk::present(GTK_WINDOW(toplevel),
                     activation.first == id ? activation.second.c_str() : nullptr);
      webkit_notification_clicked(found->second.get());  // the page's click event
    } else if (signal == "NotificationClosed" &&
               g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
      g_variant_get(parameters, "(uu)", &id, nullptr);
      auto found = self->shown_.find(id);
      if (found == self->shown_.end()) return;
      GObjectPtr<WebKitNotification> notification = std::move(found->second);
      self->shown_.erase(found);
      g_signal_handlers_disconnect_by_data(notification.get(), self);
      webkit_notification_close(notification.get());  // the page's close event
    }
  }

  // The page closed it, or the engine did for the page.
  static void on_closed_by_page(WebKitNotification* notification, Shown* self) {
    for (auto& [id, held] : self->shown_) {
      if (held.get() != notification) continue;
      g_signal_handlers_disconnect_by_data(notification, self);
      self->withdraw(id);
      self->shown_.erase(id);
      return;
    }
  }

  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, Shown* self) {
    if (event == WEBKIT_LOAD_COMMITTED) self->close_all();
  }

  static void on_destroy(GtkWidget*, Shown* self) { self->close_all(); }

  void withdraw(guint32 id) {
    g_dbus_connection_call(bus_.get(), k_service, k_path, k_service, "CloseNotification",
                           g_variant_new("(u)", id), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                           nullptr, nullptr);
  }

  void close_all() {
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
  std::map<guint32, GObjectPtr<WebKitNotification>> shown_;  // by the desktop's id
  std::pair<guint32, std::string> activation_;  // the last activation token, by id
};

}  // namespace

void attach_notifications(WebKitWebView* view) {
  keep_with(view, "moorhaven-notifications", std::make_unique<Shown>(view));
}

}  // namespace moorhaven::webkitgtk

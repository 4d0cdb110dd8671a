// A page's notifications, which the engine itself hands to the desktop's notification
// service. As on Windows, a click on one brings up the window whose page showed it, and
// a page that goes (another page, or the window closing) takes its notifications with it
// rather than leaving clicks that lead nowhere.
#include <algorithm>
#include <memory>
#include <vector>

#include "gtk/gobject_ptr.hpp"
#include "webkitgtk/defaults.hpp"

namespace moorhaven::webkitgtk {

using gtk::connect;
using gtk::GObjectPtr;
using gtk::retain;

namespace {

class Shown {
 public:
  explicit Shown(WebKitWebView* view) : view_(view) {
    connect(view, "show-notification", &on_show, this);
    connect(view, "load-changed", &on_load_changed, this);
    connect(view, "destroy", &on_destroy, this);
  }
  ~Shown() { close_all(); }
  Shown(const Shown&) = delete;
  Shown& operator=(const Shown&) = delete;

 private:
  static gboolean on_show(WebKitWebView*, WebKitNotification* notification, Shown* self) {
    self->shown_.push_back(retain(notification));
    connect(notification, "clicked", &on_clicked, self);
    connect(notification, "closed", &on_closed, self);
    return FALSE;  // the engine shows it
  }

  static void on_clicked(WebKitNotification*, Shown* self) {
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(self->view_));
    if (GTK_IS_WINDOW(toplevel)) gtk_window_present(GTK_WINDOW(toplevel));
  }

  static void on_closed(WebKitNotification* notification, Shown* self) {
    self->forget(notification);
  }

  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, Shown* self) {
    if (event == WEBKIT_LOAD_COMMITTED) self->close_all();
  }

  static void on_destroy(GtkWidget*, Shown* self) { self->close_all(); }

  void forget(WebKitNotification* notification) {
    g_signal_handlers_disconnect_by_data(notification, this);
    std::erase_if(shown_, [&](const auto& held) { return held.get() == notification; });
  }

  void close_all() {
    for (auto& notification : std::exchange(shown_, {})) {
      g_signal_handlers_disconnect_by_data(notification.get(), this);
      webkit_notification_close(notification.get());
    }
  }

  WebKitWebView* view_;  // not owned: the view owns us
  std::vector<GObjectPtr<WebKitNotification>> shown_;
};

}  // namespace

void attach_notifications(WebKitWebView* view) {
  keep_with(view, "moorhaven-notifications", std::make_unique<Shown>(view));
}

}  // namespace moorhaven::webkitgtk

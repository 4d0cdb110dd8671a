#include "webkitgtk/web_view.hpp"

#include <utility>

#include "gtk/gobject_ptr.hpp"
#include "webkitgtk/main_thread.hpp"

namespace moorhaven::webkitgtk {

using gtk::connect;

namespace {

constexpr const char* k_view_key = "moorhaven-web-view";

}  // namespace

std::shared_ptr<HostWebView> HostWebView::from(WebKitWebView* view) {
  if (!view) return nullptr;
  auto* held =
      static_cast<std::shared_ptr<HostWebView>*>(g_object_get_data(G_OBJECT(view), k_view_key));
  if (!held || !(*held)->view_) return nullptr;
  return *held;
}

void HostWebView::attach(WebKitWebView* view, GtkWindow* window) {
  view_ = view;
  window_ = window;
  content_manager_ = webkit_web_view_get_user_content_manager(view);
  // The widget owns this object: it lives exactly as long as the web view does.
  g_object_set_data_full(
      G_OBJECT(view), k_view_key, new std::shared_ptr<HostWebView>(shared_from_this()),
      [](gpointer held) { delete static_cast<std::shared_ptr<HostWebView>*>(held); });

  // Every signal of the view this object answers, here in one place.
  connect<&on_decide_policy>(view, "decide-policy", this);
  connect<&on_load_changed>(view, "load-changed", this);
  connect<&on_load_failed>(view, "load-failed", this);
  connect<&on_create>(view, "create", this);
  connect<&on_close>(view, "close", this);
  connect<&on_user_message>(view, "user-message-received", this);
  connect<&on_web_process_terminated>(view, "web-process-terminated", this);
  connect<&on_destroy>(view, "destroy", this);
  connect<&on_script_message>(content_manager_, "script-message-received::hostChannel", this);

  if (settings_.drag_drop_handler) {
    // The page never sees a drag from outside (see file_drops.cpp).
    gtk_drag_dest_unset(GTK_WIDGET(view));
    GtkTargetEntry uri_list{const_cast<gchar*>("text/uri-list"), 0, 0};
    gtk_drag_dest_set(GTK_WIDGET(window), GtkDestDefaults(0), &uri_list, 1, GDK_ACTION_COPY);
    connect<&on_drag_motion>(window, "drag-motion", this);
    connect<&on_drag_leave>(window, "drag-leave", this);
    connect<&on_drag_drop>(window, "drag-drop", this);
    connect<&on_drag_data_received>(window, "drag-data-received", this);
  }

  if (settings_.visible) gtk_widget_show(GTK_WIDGET(view));
  if (settings_.focused) gtk_widget_grab_focus(GTK_WIDGET(view));
  if (settings_.start_address) start_load(settings_.start_address->href());
}

GtkWidget* HostWebView::on_create(WebKitWebView*, WebKitNavigationAction*, HostWebView*) {
  return nullptr;  // window.open and friends open nothing
}

void HostWebView::on_close(WebKitWebView*, HostWebView* self) {
  self->close_page();
}

void HostWebView::close_page() {
  // Only the web view goes; the window stays, empty, until the user closes it.
  run_on_idle([weak = weak_from_this()] {
    if (auto self = weak.lock(); self && self->view_) gtk_widget_destroy(GTK_WIDGET(self->view_));
  });
}

void HostWebView::on_destroy(GtkWidget* widget, HostWebView* self) {
  g_signal_handlers_disconnect_by_data(self->content_manager_, self);
  g_signal_handlers_disconnect_by_data(widget, self);
  if (self->settings_.drag_drop_handler) {
    g_signal_handlers_disconnect_by_data(self->window_, self);
    gtk_drag_dest_unset(GTK_WIDGET(self->window_));
  }
  self->view_ = nullptr;
  self->scheme_requests_.clear();
  // Last: this may release the object itself.
  g_object_set_data(G_OBJECT(widget), k_view_key, nullptr);
}

}  // namespace moorhaven::webkitgtk

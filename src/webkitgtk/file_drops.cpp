// File drops: the window takes every drag from outside, so nothing reaches the page's
// drop areas and a dropped file never becomes a navigation. The host reports drags that
// carry files and answers copy only for them.
#include <string>
#include <utility>
#include <vector>

#include "gtk/gobject_ptr.hpp"
#include "webkitgtk/main_thread.hpp"
#include "webkitgtk/web_view.hpp"

namespace moorhaven::webkitgtk {

using gtk::GCharPtr;

// Window coordinates become the view's own, then device pixels: a point at (10, 20) in the view on
// a scale-2 display comes out as (20, 40).
PhysicalPoint HostWebView::to_view_pixels(gint x, gint y) const {
  gint vx = x, vy = y;
  gtk_widget_translate_coordinates(GTK_WIDGET(window_), GTK_WIDGET(view_), x, y, &vx, &vy);
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(view_));
  return PhysicalPoint{vx * scale, vy * scale};
}

// Without a callback nothing is built. A leave keeps the empty position because the pointer has
// gone. Every other kind takes the last x and y stored in drag_, so callers store them first.
void HostWebView::report_drop(DragDropEvent::Kind kind, std::vector<std::string> paths) {
  if (!settings_.on_drag_drop) return;
  DragDropEvent event{.kind = kind, .paths = std::move(paths), .position = {}};
  if (kind != DragDropEvent::Kind::leave) event.position = to_view_pixels(drag_.x, drag_.y);
  settings_.on_drag_drop(event);
}

// Returning TRUE takes every drag, so the view beneath never sees one. While the data is still
// being asked for, no status is sent; the data handler sends it.
gboolean HostWebView::on_drag_motion(GtkWidget* window, GdkDragContext* context, gint x, gint y,
                                     guint time, HostWebView* self) {
  Drag& drag = self->drag_;
  drag.x = x;
  drag.y = y;
  switch (drag.state) {
    case Drag::State::idle:
      // Whether the drag carries files is only known once its data has arrived.
      ++drag.generation;
      // The raised generation marks any leave check still queued from an earlier drag as stale.
      drag.state = Drag::State::asking;
      gtk_drag_get_data(window, context, gdk_atom_intern_static_string("text/uri-list"), time);
      break;
    case Drag::State::asking:
      break;
    case Drag::State::files:
      self->report_drop(DragDropEvent::Kind::over, {});
      gdk_drag_status(context, GDK_ACTION_COPY, time);
      break;
    case Drag::State::no_files:
      gdk_drag_status(context, GdkDragAction(0), time);
      break;
  }
  return TRUE;
}

// Deferred to idle with a weak pointer and the current generation. A freed view, a later drag or a
// drop in progress each make the queued check do nothing.
void HostWebView::on_drag_leave(GtkWidget*, GdkDragContext*, guint, HostWebView* self) {
  // GTK also sends a leave just before a drop; decide once the drop had its chance.
  run_on_idle([weak = self->weak_from_this(), generation = self->drag_.generation] {
    auto self = weak.lock();
    if (!self || !self->view_) return;
    Drag& drag = self->drag_;
    if (drag.dropping || drag.generation != generation) return;
    if (drag.state == Drag::State::files) self->report_drop(DragDropEvent::Kind::leave, {});
    drag.state = Drag::State::idle;
  });
}

gboolean HostWebView::on_drag_drop(GtkWidget* window, GdkDragContext* context, gint x, gint y,
                                   guint time, HostWebView* self) {
  Drag& drag = self->drag_;
  drag.x = x;
  drag.y = y;
  // A drop not known to carry files is finished as failed, so nothing is copied and nothing
  // navigates.
  if (drag.state != Drag::State::files) {
    gtk_drag_finish(context, FALSE, FALSE, time);
    drag.state = Drag::State::idle;
    return TRUE;
  }
  // The data is asked for once more. dropping tells the data handler that this answer is the drop,
  // and it stops the queued leave check from resetting the state.
  drag.dropping = true;
  gtk_drag_get_data(window, context, gdk_atom_intern_static_string("text/uri-list"), time);
  return TRUE;
}

void HostWebView::on_drag_data_received(GtkWidget*, GdkDragContext* context, gint, gint,
                                        GtkSelectionData* data, guint, guint time,
                                        HostWebView* self) {
  std::vector<std::string> paths;
  // Only URIs that map to local file names are kept; web links and other schemes yield no path.
  if (const gtk::Owned<gchar*, &g_strfreev> uris{gtk_selection_data_get_uris(data)}) {
    for (gchar** uri = uris.get(); *uri; ++uri) {
      if (GCharPtr path{g_filename_from_uri(*uri, nullptr, nullptr)})
        paths.emplace_back(path.get());
    }
  }
  Drag& drag = self->drag_;
  if (drag.dropping) {
    // A drop whose URIs gave no file is finished as failed and is not reported.
    const bool dropped = !paths.empty();
    if (dropped) self->report_drop(DragDropEvent::Kind::drop, std::move(paths));
    gtk_drag_finish(context, dropped, FALSE, time);
    drag.dropping = false;
    drag.state = Drag::State::idle;
    return;
  }
  // Data for a drag that is already decided, or that a leave has reset to idle, changes nothing.
  if (drag.state != Drag::State::asking) return;
  if (paths.empty()) {
    drag.state = Drag::State::no_files;
    gdk_drag_status(context, GdkDragAction(0), time);
  } else {
    drag.state = Drag::State::files;
    self->report_drop(DragDropEvent::Kind::enter, std::move(paths));
    gdk_drag_status(context, GDK_ACTION_COPY, time);
  }
}

}  // namespace moorhaven::webkitgtk

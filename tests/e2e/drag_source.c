/* A drag source for the file-drop tests: a small window at (1000, 700) that offers,
 * when dragged with the first button, either a file (text/uri-list) or plain text.
 * Usage: drag_source file PATH | drag_source text TEXT */
#include <gtk/gtk.h>
#include <string.h>

static const char* mode;
static const char* payload;

static void on_drag_data_get(GtkWidget* widget, GdkDragContext* context, GtkSelectionData* data,
                             guint info, guint time, gpointer user_data) {
  (void)widget, (void)context, (void)info, (void)time, (void)user_data;
  if (strcmp(mode, "file") == 0) {
    gchar* uri = g_filename_to_uri(payload, NULL, NULL);
    gchar* uris[] = {uri, NULL};
    gtk_selection_data_set_uris(data, uris);
    g_free(uri);
  } else {
    gtk_selection_data_set_text(data, payload, -1);
  }
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc != 3) return 2;
  mode = argv[1];
  payload = argv[2];
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Drag source");
  gtk_window_set_default_size(GTK_WINDOW(window), 200, 200);
  gtk_window_move(GTK_WINDOW(window), 1000, 700);
  GtkWidget* box = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(window), box);
  GtkTargetList* targets = gtk_target_list_new(NULL, 0);
  if (strcmp(mode, "file") == 0) {
    gtk_target_list_add_uri_targets(targets, 0);
  } else {
    gtk_target_list_add_text_targets(targets, 0);
  }
  gtk_drag_source_set(box, GDK_BUTTON1_MASK, NULL, 0, GDK_ACTION_COPY);
  gtk_drag_source_set_target_list(box, targets);
  gtk_target_list_unref(targets);
  g_signal_connect(box, "drag-data-get", G_CALLBACK(on_drag_data_get), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}

#pragma once
// What screen readers are told about the program's own surfaces over the page. GTK shows
// a box of widgets as an unnamed filler, which a screen reader neither names nor
// announces.
#include <gtk/gtk.h>

namespace moorhaven::webkitgtk {

// `widget` asks the member something over the page: an alert, named by its question (plain
// text), which screen readers announce as it shows. The keyboard stays in the page, so a
// page cannot aim typing meant for it at the alert's buttons.
inline void expose_as_alert(GtkWidget* widget, const char* question) {
  AtkObject* accessible = gtk_widget_get_accessible(widget);
  atk_object_set_role(accessible, ATK_ROLE_ALERT);
  atk_object_set_name(accessible, question);
}

// `widget` is a panel the member opened over the page: a dialog named `name`.
inline void expose_as_dialog(GtkWidget* widget, const char* name) {
  AtkObject* accessible = gtk_widget_get_accessible(widget);
  atk_object_set_role(accessible, ATK_ROLE_DIALOG);
  atk_object_set_name(accessible, name);
}

}  // namespace moorhaven::webkitgtk

// Printing: the member's Ctrl+P and a page's window.print() show GTK's print dialog, as
// the engine does on Windows. Not WebKitGTK's own dialog: it is modal and runs a loop of
// its own, so a page that asks again as soon as it closes traps the member, and the
// window's close button does nothing while it is up (GTK drops a window's close request
// while another holds the grab). Here the dialog belongs to its window and goes with it,
// and a page's request is answered only with a press of the member's to use up, or once
// in 10 seconds without one.
#include <gtk/gtkunixprint.h>

#include <chrono>
#include <memory>

#include "core/rate_limit.hpp"
#include "gtk/gobject_ptr.hpp"
#include "webkitgtk/defaults.hpp"

namespace moorhaven::webkitgtk {

using gtk::adopt;
using gtk::connect;
using gtk::guard;
using gtk::retain;

namespace {

constexpr const char* k_printing_key = "moorhaven-printing";

// One view's printing: its dialog while one is up, and what a page may ask unprompted.
struct Printing {
  GtkWidget* dialog = nullptr;
  RateLimit unasked{1, std::chrono::seconds(10)};
};

Printing& printing_of(WebKitWebView* view) {
  auto* printing = static_cast<Printing*>(g_object_get_data(G_OBJECT(view), k_printing_key));
  if (!printing) {
    printing = new Printing;
    g_object_set_data_full(G_OBJECT(view), k_printing_key, printing,
                           [](gpointer held) { delete static_cast<Printing*>(held); });
  }
  return *printing;
}

void on_response(GtkDialog* dialog, gint response, WebKitWebView* view) {
  auto* unix_dialog = GTK_PRINT_UNIX_DIALOG(dialog);
  if (response == GTK_RESPONSE_OK) {
    const auto settings = adopt(gtk_print_unix_dialog_get_settings(unix_dialog));
    if (GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(unix_dialog))
      gtk_print_settings_set_printer(settings.get(), gtk_printer_get_name(printer));
    const auto operation = adopt(webkit_print_operation_new(view));
    webkit_print_operation_set_print_settings(operation.get(), settings.get());
    webkit_print_operation_set_page_setup(operation.get(),
                                          gtk_print_unix_dialog_get_page_setup(unix_dialog));
    webkit_print_operation_print(operation.get());
  }
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Whether the page's window.print() goes to the dialog: the member's press, or the first
// in a while. Either way the engine's own dialog never shows.
gboolean on_page_print(WebKitWebView* view, WebKitPrintOperation*, gpointer) {
  Printing& printing = printing_of(view);
  if (printing.dialog) return TRUE;  // one is up already
  const auto now = Activation::Clock::now();
  if (activation_of(view).use(now) || printing.unasked.admit(now)) show_print_dialog(view);
  return TRUE;
}

}  // namespace

void show_print_dialog(WebKitWebView* view) {
  Printing& printing = printing_of(view);
  if (printing.dialog) {
    gtk_window_present(GTK_WINDOW(printing.dialog));
    return;
  }
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GtkWidget* dialog =
      gtk_print_unix_dialog_new(nullptr, GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr);
  auto* unix_dialog = GTK_PRINT_UNIX_DIALOG(dialog);
  gtk_print_unix_dialog_set_embed_page_setup(unix_dialog, TRUE);
  gtk_print_unix_dialog_set_manual_capabilities(
      unix_dialog,
      GtkPrintCapabilities(GTK_PRINT_CAPABILITY_NUMBER_UP | GTK_PRINT_CAPABILITY_NUMBER_UP_LAYOUT |
                           GTK_PRINT_CAPABILITY_PAGE_SET | GTK_PRINT_CAPABILITY_REVERSE |
                           GTK_PRINT_CAPABILITY_COPIES | GTK_PRINT_CAPABILITY_COLLATE |
                           GTK_PRINT_CAPABILITY_SCALE));
  // Not modal: the window can still be closed, and takes the dialog with it.
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  printing.dialog = dialog;
  g_signal_connect_object(dialog, "response", G_CALLBACK(gtk::guarded<&on_response>), view,
                          GConnectFlags(0));
  g_signal_connect(
      dialog, "destroy",
      G_CALLBACK(guard([](GtkWidget*, Printing* printing) { printing->dialog = nullptr; })),
      &printing);
  // The view may go first (a page that closed itself): the dialog goes with it.
  g_signal_connect_object(
      view, "destroy",
      G_CALLBACK(guard([](GtkWidget*, GtkWidget* dialog) { gtk_widget_destroy(dialog); })), dialog,
      GConnectFlags(0));
  gtk_widget_show(dialog);
}

void attach_printing(WebKitWebView* view) {
  g_signal_connect(view, "print", G_CALLBACK(gtk::guarded<&on_page_print>), nullptr);
}

}  // namespace moorhaven::webkitgtk

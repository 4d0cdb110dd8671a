#pragma once
// Find in page: a bar over the top right of the page (Ctrl+F) that searches as the
// member types and says how many matches there are. Enter and F3 go to the next match,
// Shift with either to the previous one, Escape closes the bar and gives the keyboard
// back to the page.
#include <webkit2/webkit2.h>

#include "gtk/gobject_ptr.hpp"

namespace moorhaven::webkitgtk {

class FindBar {
 public:
  FindBar(WebKitWebView* view, GtkOverlay* overlay);
  ~FindBar();
  FindBar(const FindBar&) = delete;
  FindBar& operator=(const FindBar&) = delete;

  // Shows the bar with the keyboard in its field, the last search selected.
  void open();
  // F3 from the page: the next (or previous) match of the last search, or the bar when
  // there is none yet.
  void step(bool backwards);
  // Escape from the page: closes the bar when it is open; false when it was not.
  bool dismiss();

 private:
  static void on_changed(GtkEditable*, FindBar*);
  static gboolean on_key(GtkWidget*, GdkEventKey*, FindBar*);
  static void on_counted(WebKitFindController*, guint, FindBar*);
  static void on_failed(WebKitFindController*, FindBar*);

  void search();
  void show_count(guint matches);
  void set_count(const char* text);
  void close();

  WebKitWebView* view_;  // not owned: the view owns us
  // Our own reference: the view may let go of it before it lets go of us.
  gtk::GObjectPtr<WebKitFindController> controller_;
  GtkWidget* bar_ = nullptr;
  GtkWidget* entry_ = nullptr;
  GtkWidget* count_ = nullptr;
  unsigned counting_ = 0;  // counts asked for and not answered yet
};

}  // namespace moorhaven::webkitgtk

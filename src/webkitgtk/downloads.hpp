#pragma once
// Downloads, shown: each file is saved in the member's download folder under a free name
// and gets a row in a bar over the bottom of the page, with its name, its progress, Open
// and Show in folder; a failed download says why. Unhandled, WebKitGTK saves files
// silently.
#include <webkit2/webkit2.h>

#include <filesystem>
#include <list>
#include <string>

#include "gtk/gobject_ptr.hpp"

namespace moorhaven::webkitgtk {

class Downloads {
 public:
  explicit Downloads(WebKitWebContext* context);
  ~Downloads();
  Downloads(const Downloads&) = delete;
  Downloads& operator=(const Downloads&) = delete;

  void attach(WebKitWebView* view, GtkOverlay* overlay);

 private:
  struct Row {
    Downloads* owner = nullptr;
    gtk::GObjectPtr<WebKitDownload> download;
    std::filesystem::path destination;  // empty until decided
    bool failed = false;
    bool done = false;
    GtkWidget* widget = nullptr;
    GtkWidget* name = nullptr;
    GtkWidget* status = nullptr;
    GtkWidget* progress = nullptr;
    GtkWidget* open = nullptr;
    GtkWidget* show = nullptr;
  };

  static void on_started(WebKitWebContext*, WebKitDownload*, Downloads*);
  static gboolean on_decide_destination(WebKitDownload*, gchar* suggested, Row*);
  static void on_received_data(WebKitDownload*, guint64, Row*);
  static void on_failed(WebKitDownload*, GError*, Row*);
  static void on_finished(WebKitDownload*, Row*);

  Row& add_row(WebKitDownload* download);
  void remove_row(Row& row);
  GtkWidget* bar();

  gtk::GObjectPtr<WebKitWebContext> context_;
  WebKitWebView* view_ = nullptr;  // not owned: the view owns us
  GtkOverlay* overlay_ = nullptr;
  GtkWidget* bar_ = nullptr;
  std::list<Row> rows_;  // stable addresses: each row is its download's signal data
};

}  // namespace moorhaven::webkitgtk

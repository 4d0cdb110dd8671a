#pragma once
// Downloads, shown: each file is saved in the member's download folder under a free name
// and gets a row in a bar over the bottom of the page, with its name, its progress, Open
// and Show in folder; a failed download says why. Unhandled, WebKitGTK saves files
// silently.
//
// A page may start one download by itself; each press of the member's in the page lets
// one more go. Beyond that the page asks, once, whether it may download several files,
// and its downloads wait for the answer. Only the latest few rows are shown, with a way
// to clear them all. Closing the page stops its running downloads and removes what they
// had written.
#include <webkit2/webkit2.h>

#include <filesystem>
#include <list>
#include <optional>
#include <string>

#include "gtk/gobject_ptr.hpp"
#include "webkitgtk/press_delay.hpp"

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
    std::filesystem::path destination;     // empty until decided
    bool held = false;                     // waits for the page's question to be answered
    std::optional<std::string> suggested;  // the name asked for while held
    bool failed = false;
    bool done = false;
    // What the row shows, kept for when it is shown again.
    std::string shown_name = "Download";
    std::string shown_status = "Starting";
    double fraction = 0;
    GtkWidget* widget = nullptr;
    GtkWidget* name = nullptr;
    GtkWidget* status = nullptr;
    GtkWidget* progress = nullptr;
    GtkWidget* open = nullptr;
    GtkWidget* show = nullptr;
  };

  // Which downloads of the page shown go ahead without asking.
  struct Page {
    enum class Answer { none, allow, block } answer = Answer::none;
    bool used_free = false;       // the one download a page may start by itself
    bool member_pressed = false;  // lets the next download go
  };

  static void on_started(WebKitWebContext*, WebKitDownload*, Downloads*);
  static gboolean on_member_press(GtkWidget*, GdkEvent*, Downloads*);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent, Downloads*);
  static void on_view_destroyed(GtkWidget*, Downloads*);
  static gboolean on_decide_destination(WebKitDownload*, gchar* suggested, Row*);
  static void on_received_data(WebKitDownload*, guint64, Row*);
  static void on_failed(WebKitDownload*, GError*, Row*);
  static void on_finished(WebKitDownload*, Row*);

  Row& add_row(WebKitDownload* download, bool held);
  void build_widget(Row& row);
  void render(Row& row);
  void remove_row(Row& row);
  void place(Row& row, const std::string& suggested);
  // Stops a running download (its handlers gone, its part of a file removed).
  void stop(Row& row);
  void stop_all();
  GtkWidget* bar();
  void fit_bar();
  void ask();
  void answer(Page::Answer answer);

  gtk::GObjectPtr<WebKitWebContext> context_;
  WebKitWebView* view_ = nullptr;  // not owned: the view owns us
  GtkOverlay* overlay_ = nullptr;
  GtkWidget* bar_ = nullptr;
  GtkWidget* rows_box_ = nullptr;
  GtkWidget* footer_ = nullptr;
  GtkWidget* more_ = nullptr;
  GtkWidget* question_ = nullptr;
  PressDelay presses_;
  Page page_;
  std::list<Row> rows_;  // oldest first; stable addresses: each row is its download's signal data
};

}  // namespace moorhaven::webkitgtk

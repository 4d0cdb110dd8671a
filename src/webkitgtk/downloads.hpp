#pragma once
// Downloads, shown: each file is saved in the member's download folder under a free name
// and gets a row in a bar over the bottom of the page, with its name, its progress, Open
// and Show in folder; a failed download says why. Unhandled, WebKitGTK saves files
// silently.
//
// Each site (origin) the window shows may start one download by itself; beyond that a
// press of the member's (the window's activation) lets one more go, or the site asks,
// once, whether it may download several files, and its downloads wait for the answer.
// What a site used and was answered lasts for the window's life, whatever it loads.
// Only the latest few rows are shown, with a way to clear them all. Closing the page
// stops its running downloads and removes what they had written.
#include <webkit2/webkit2.h>

#include <filesystem>
#include <list>
#include <map>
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
    std::string origin;                    // the site that started it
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

  // Which downloads of a site go ahead without asking.
  struct Site {
    enum class Answer { none, allow, block } answer = Answer::none;
    bool used_free = false;  // the one download a site may start by itself
  };

  static void on_started(WebKitWebContext*, WebKitDownload*, Downloads*);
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
  // Whether this view's bar shows a download that has no view: one bar of the context's
  // does (the oldest), or it would show in every window.
  bool shows_viewless() const;
  void ask(const std::string& origin);
  void answer(Site::Answer answer);
  // Drops what waits for an answer of any site but `origin`, the one shown now.
  void drop_held_but(const std::string& origin);

  gtk::GObjectPtr<WebKitWebContext> context_;
  WebKitWebView* view_ = nullptr;  // not owned: the view owns us
  GtkOverlay* overlay_ = nullptr;
  GtkWidget* bar_ = nullptr;
  GtkWidget* rows_box_ = nullptr;
  GtkWidget* footer_ = nullptr;
  GtkWidget* more_ = nullptr;
  GtkWidget* question_ = nullptr;
  PressDelay presses_;
  std::map<std::string, Site> sites_;  // by origin, for the window's life
  std::string question_origin_;        // whose question is shown
  std::list<Row> rows_;  // oldest first; stable addresses: each row is its download's signal data
};

}  // namespace moorhaven::webkitgtk

#include "webkitgtk/downloads.hpp"

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "gtk/member_umask.hpp"
#include "gtk/translate.hpp"
#include "platform/platform.hpp"
#include "webkitgtk/accessible.hpp"
#include "webkitgtk/defaults.hpp"
#include "webkitgtk/download_files.hpp"
#include "webview/download_names.hpp"

namespace moorhaven::webkitgtk {

namespace fs = std::filesystem;
using gtk::adopt;
using gtk::connect;
using gtk::GCharPtr;
using gtk::guard;
using gtk::retain;
using gtk::tr;
using gtk::tr_fill;

namespace {

std::string size_text(guint64 bytes) {
  GCharPtr text(g_format_size(bytes));
  return text.get();
}

GtkWidget* mnemonic_button(const char* text, GCallback clicked, gpointer data) {
  GtkWidget* button = gtk_button_new_with_mnemonic(text);
  g_signal_connect(button, "clicked", clicked, data);
  return button;
}

// The rows shown at once; older ones are counted below them.
constexpr std::size_t k_shown_rows = 4;

}  // namespace

std::unique_ptr<Downloads> create_downloads(WebKitWebContext* context) {
  return std::make_unique<Downloads>(context);
}

void attach_downloads(WebKitWebView* view, GtkOverlay* overlay,
                      std::unique_ptr<Downloads> downloads) {
  downloads->attach(view, overlay);
  keep_with(view, "moorhaven-downloads", std::move(downloads));
}

namespace {

// The context's download bars, oldest first.
std::list<const Downloads*>& bars_of(WebKitWebContext* context) {
  constexpr const char* key = "moorhaven-download-bars";
  auto* bars = static_cast<std::list<const Downloads*>*>(g_object_get_data(G_OBJECT(context), key));
  if (!bars) {
    bars = new std::list<const Downloads*>;
    g_object_set_data_full(G_OBJECT(context), key, bars, [](gpointer held) {
      delete static_cast<std::list<const Downloads*>*>(held);
    });
  }
  return *bars;
}

}  // namespace

Downloads::Downloads(WebKitWebContext* context) : context_(retain(context)) {
  bars_of(context).push_back(this);
  connect<&on_started>(context, "download-started", this);
}

Downloads::~Downloads() {
  g_signal_handlers_disconnect_by_data(context_.get(), this);
  bars_of(context_.get()).remove(this);
  stop_all();
  // The bar's buttons know the rows: it goes with them (the window may keep the
  // overlay after the page closed itself).
  if (bar_) {
    g_signal_handlers_disconnect_by_data(bar_, this);
    gtk_widget_destroy(bar_);
  }
}

void Downloads::attach(WebKitWebView* view, GtkOverlay* overlay) {
  view_ = view;
  overlay_ = overlay;
  connect<&on_load_changed>(view, "load-changed", this);
  connect<&on_view_destroyed>(view, "destroy", this);
}

bool Downloads::shows_viewless() const {
  const auto& bars = bars_of(context_.get());
  return !bars.empty() && bars.front() == this;
}

void Downloads::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, Downloads* self) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  // Another site: what the last one wanted and was not yet allowed goes with it. The same
  // site again (a reload, its next page) keeps its question, and what it used.
  self->drop_held_but(origin_of(webkit_web_view_get_uri(view)));
}

void Downloads::drop_held_but(const std::string& origin) {
  std::vector<Row*> dropped;
  for (Row& row : rows_)
    if (row.held && row.origin != origin) dropped.push_back(&row);
  for (Row* row : dropped) remove_row(*row);
  if (question_ && question_origin_ != origin)
    gtk_widget_destroy(std::exchange(question_, nullptr));
  fit_bar();
}

void Downloads::on_view_destroyed(GtkWidget*, Downloads* self) {
  // The page is closed, or its window: nothing of it goes on unseen.
  self->stop_all();
}

void Downloads::stop_all() {
  for (Row& row : rows_) stop(row);
}

void Downloads::stop(Row& row) {
  // Its handlers go first: the cancel would report a failure to a row that is going.
  g_signal_handlers_disconnect_by_data(row.download.get(), &row);
  if (row.failed || row.done) return;
  row.failed = true;
  webkit_download_cancel(row.download.get());
  remove_partial(row.destination);
}

GtkWidget* Downloads::bar() {
  if (bar_) return bar_;
  bar_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
  gtk_style_context_add_class(gtk_widget_get_style_context(bar_), "app-notification");
  gtk_widget_set_halign(bar_, GTK_ALIGN_START);
  gtk_widget_set_valign(bar_, GTK_ALIGN_END);
  rows_box_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
  gtk_box_pack_end(GTK_BOX(bar_), rows_box_, FALSE, FALSE, 0);
  footer_ = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  more_ = gtk_label_new(nullptr);
  gtk_label_set_xalign(GTK_LABEL(more_), 0);
  gtk_box_pack_start(GTK_BOX(footer_), more_, TRUE, TRUE, 0);
  gtk_box_pack_end(
      GTK_BOX(footer_),
      mnemonic_button(tr("_Clear all"), G_CALLBACK(guard([](GtkButton*, Downloads* self) {
                        std::vector<Row*> shown;
                        for (Row& row : self->rows_)
                          if (!row.held) shown.push_back(&row);
                        for (Row* row : shown) self->remove_row(*row);
                      })),
                      this),
      FALSE, FALSE, 0);
  gtk_box_pack_end(GTK_BOX(bar_), footer_, FALSE, FALSE, 0);
  gtk_overlay_add_overlay(overlay_, bar_);
  gtk_widget_show_all(bar_);
  // Gone with the overlay, e.g. when the window closes.
  g_signal_connect(bar_, "destroy", G_CALLBACK(guard([](GtkWidget*, Downloads* self) {
                     self->bar_ = self->rows_box_ = self->footer_ = self->more_ = nullptr;
                     self->question_ = nullptr;
                     for (Row& row : self->rows_) row.widget = nullptr;
                   })),
                   this);
  return bar_;
}

// Shows the newest rows, newest at the bottom, counts the rest, and goes when nothing is
// left to show.
void Downloads::fit_bar() {
  std::vector<Row*> shown;
  std::size_t hidden = 0;
  for (auto row = rows_.rbegin(); row != rows_.rend(); ++row) {
    if (row->held) continue;
    if (shown.size() < k_shown_rows) {
      if (!row->widget) build_widget(*row);
      shown.push_back(&*row);
    } else {
      ++hidden;
      if (row->widget) gtk_widget_destroy(std::exchange(row->widget, nullptr));
    }
  }
  if (shown.empty() && !question_) {
    if (bar_) gtk_widget_destroy(bar_);
    return;
  }
  bar();
  for (std::size_t i = 0; i < shown.size(); ++i)
    gtk_box_reorder_child(GTK_BOX(rows_box_), shown[shown.size() - 1 - i]->widget,
                          static_cast<gint>(i));
  // TRANSLATORS: the downloads that no longer fit in the bar, below its rows.
  const std::string more =
      hidden ? gtk::tr_fill_n("%u more", "%u more", hidden, {std::to_string(hidden)}) : "";
  gtk_label_set_text(GTK_LABEL(more_), more.c_str());
  gtk_widget_set_visible(footer_, shown.size() > 1);
}

void Downloads::on_started(WebKitWebContext*, WebKitDownload* download, Downloads* self) {
  // Only the downloads of our own view, and those of no view if ours is the bar for them.
  WebKitWebView* from = webkit_download_get_web_view(download);
  if (!self->view_ || (from ? from != self->view_ : !self->shows_viewless())) return;
  const std::string origin = from ? origin_of(webkit_web_view_get_uri(from)) : std::string();
  Site& site = self->sites_[origin];
  bool held = false;
  if (site.answer != Site::Answer::allow && std::exchange(site.used_free, true) &&
      !activation_of(self->view_).use(Activation::Clock::now())) {
    if (site.answer == Site::Answer::block) return webkit_download_cancel(download);
    held = true;
  }
  Row& row = self->add_row(download, held);
  row.origin = origin;
  connect<&on_decide_destination>(download, "decide-destination", &row);
  connect<&on_received_data>(download, "received-data", &row);
  connect<&on_failed>(download, "failed", &row);
  connect<&on_finished>(download, "finished", &row);
  if (held) self->ask(origin);
}

void Downloads::ask(const std::string& origin) {
  if (question_) return;
  question_origin_ = origin;
  question_ = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  GtkWidget* label = gtk_label_new(tr("This site wants to download several files"));
  gtk_box_pack_start(GTK_BOX(question_), label, TRUE, TRUE, 0);
  expose_as_alert(question_, gtk_label_get_text(GTK_LABEL(label)));
  add_answer_buttons(GTK_BOX(question_), presses_, [this](bool allow) {
    answer(allow ? Site::Answer::allow : Site::Answer::block);
  });
  gtk_box_pack_start(GTK_BOX(bar()), question_, FALSE, FALSE, 0);
  gtk_widget_show_all(question_);
}

void Downloads::answer(Site::Answer answer) {
  sites_[question_origin_].answer = answer;
  if (question_) gtk_widget_destroy(std::exchange(question_, nullptr));
  std::vector<Row*> held;
  for (Row& row : rows_)
    if (row.held && row.origin == question_origin_) held.push_back(&row);
  for (Row* row : held) {
    if (answer == Site::Answer::block) {
      remove_row(*row);
      continue;
    }
    row->held = false;
    if (row->suggested) place(*row, *row->suggested);
  }
  fit_bar();
}

Downloads::Row& Downloads::add_row(WebKitDownload* download, bool held) {
  Row& row = rows_.emplace_back();
  row.owner = this;
  row.download = retain(download);
  row.held = held;
  if (!held) fit_bar();
  return row;
}

void Downloads::build_widget(Row& row) {
  row.widget = gtk_grid_new();
  gtk_grid_set_column_spacing(GTK_GRID(row.widget), 8);
  row.name = gtk_label_new(nullptr);
  gtk_label_set_ellipsize(GTK_LABEL(row.name), PANGO_ELLIPSIZE_MIDDLE);
  gtk_label_set_max_width_chars(GTK_LABEL(row.name), 40);
  gtk_label_set_xalign(GTK_LABEL(row.name), 0);
  row.status = gtk_label_new(nullptr);
  gtk_label_set_xalign(GTK_LABEL(row.status), 0);
  gtk_label_set_max_width_chars(GTK_LABEL(row.status), 48);
  gtk_label_set_line_wrap(GTK_LABEL(row.status), TRUE);
  row.progress = gtk_progress_bar_new();
  row.open =
      mnemonic_button(tr("_Open"), G_CALLBACK(guard([](GtkButton*, Row* row) {
                        GCharPtr uri(g_filename_to_uri(row->destination.c_str(), nullptr, nullptr));
                        if (uri) (void)os::shell_open(uri.get());
                      })),
                      &row);
  row.show = mnemonic_button(
      tr("Show in _folder"),
      G_CALLBACK(guard([](GtkButton*, Row* row) { show_in_folder(row->destination); })), &row);
  GtkWidget* close = gtk_button_new_from_icon_name("window-close-symbolic", GTK_ICON_SIZE_BUTTON);
  gtk_widget_set_tooltip_text(close, tr("Close"));
  g_signal_connect(close, "clicked",
                   G_CALLBACK(guard([](GtkButton*, Row* row) { row->owner->remove_row(*row); })),
                   &row);

  gtk_grid_attach(GTK_GRID(row.widget), row.name, 0, 0, 1, 1);
  gtk_grid_attach(GTK_GRID(row.widget), row.status, 0, 1, 1, 1);
  gtk_grid_attach(GTK_GRID(row.widget), row.progress, 0, 2, 1, 1);
  gtk_grid_attach(GTK_GRID(row.widget), row.open, 1, 0, 1, 3);
  gtk_grid_attach(GTK_GRID(row.widget), row.show, 2, 0, 1, 3);
  gtk_grid_attach(GTK_GRID(row.widget), close, 3, 0, 1, 3);
  bar();
  gtk_box_pack_start(GTK_BOX(rows_box_), row.widget, FALSE, FALSE, 0);
  render(row);
  gtk_widget_show_all(row.widget);
}

void Downloads::render(Row& row) {
  if (!row.widget) return;
  gtk_label_set_text(GTK_LABEL(row.name), row.shown_name.c_str());
  gtk_label_set_text(GTK_LABEL(row.status), row.shown_status.c_str());
  gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(row.progress), row.fraction);
  gtk_widget_set_sensitive(row.open, row.done);
  gtk_widget_set_sensitive(row.show, row.done);
}

void Downloads::remove_row(Row& row) {
  // Closing the row of a running download stops it, nothing runs unseen, and its part
  // of a file goes too.
  stop(row);
  if (row.widget) gtk_widget_destroy(row.widget);
  rows_.remove_if([&](const Row& r) { return &r == &row; });
  fit_bar();
}

gboolean Downloads::on_decide_destination(WebKitDownload*, gchar* suggested, Row* row) {
  // A held download waits here, before anything is written, for the page's answer.
  if (row->held)
    row->suggested = suggested ? suggested : "";
  else
    row->owner->place(*row, suggested ? suggested : "");
  return TRUE;
}

void Downloads::place(Row& row, const std::string& suggested) {
  row.shown_name = download_file_name(suggested);
  std::string why;
  const fs::path folder = download_folder();
  const auto destination = reserve(folder, row.shown_name, why);
  if (!destination) {
    row.failed = true;
    row.shown_status = tr_fill("Failed: cannot save in %s: %s", {folder.string(), why});
    render(row);
    webkit_download_cancel(row.download.get());
    return;
  }
  row.destination = *destination;
  row.shown_name = destination->filename().string();
  render(row);
  // The file is ours already: the empty one reserved above.
  webkit_download_set_allow_overwrite(row.download.get(), TRUE);
  webkit_download_set_destination(row.download.get(), destination->c_str());
}

void Downloads::on_received_data(WebKitDownload* download, guint64, Row* row) {
  row->fraction = webkit_download_get_estimated_progress(download);
  row->shown_status = size_text(webkit_download_get_received_data_length(download));
  if (WebKitURIResponse* response = webkit_download_get_response(download)) {
    if (const guint64 total = webkit_uri_response_get_content_length(response))
      // TRANSLATORS: what arrived of a download so far, of its size: "1.2 MB of 3.4 MB".
      row->shown_status = tr_fill("%s of %s", {row->shown_status, size_text(total)});
  }
  row->owner->render(*row);
}

void Downloads::on_failed(WebKitDownload*, GError* error, Row* row) {
  const bool first = !row->failed;
  row->failed = true;
  // Nothing half-written is left behind under the file's name.
  remove_partial(row->destination);
  if (!first) return;  // the first reason is the real one
  row->shown_status = tr_fill("Failed: %s", {error ? error->message : tr("unknown error")});
  row->owner->render(*row);
}

namespace {

// The engine reports a transfer that ended early as finished; the file would be cut off
// without a word. (A compressed transfer's length says nothing about the file's.)
std::optional<std::string> cut_short(WebKitDownload* download) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  if (!response) return std::nullopt;
  const guint64 promised = webkit_uri_response_get_content_length(response);
  const guint64 received = webkit_download_get_received_data_length(download);
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  const char* encoding =
      headers ? soup_message_headers_get_one(headers, "Content-Encoding") : nullptr;
  if (promised == 0 || received >= promised ||
      (encoding && g_ascii_strcasecmp(encoding, "identity")))
    return std::nullopt;
  return tr_fill("the connection ended after %s of %s", {size_text(received), size_text(promised)});
}

}  // namespace

void Downloads::on_finished(WebKitDownload* download, Row* row) {
  if (row->failed) return;
  if (const auto why = cut_short(download)) {
    const gtk::GErrorPtr error(
        g_error_new_literal(WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_NETWORK, why->c_str()));
    on_failed(download, error.get(), row);
    return;
  }
  row->done = true;
  // The engine writes under the program's private umask; a finished download is the
  // member's file like any other.
  ::chmod(row->destination.c_str(), 0666 & ~gtk::member_umask());
  row->fraction = 1.0;
  row->shown_status =
      tr_fill("Done, %s", {size_text(webkit_download_get_received_data_length(download))});
  row->owner->render(*row);
}

}  // namespace moorhaven::webkitgtk

/*
 * Builds a find bar laid over the page and drives the view's find controller from it. Each change
 * of the text first asks for a match count. on_counted acts only on the answer to the latest
 * request: it shows the count, then either searches for real or ends the search. Keys in the field
 * step through matches or close the bar. The overlay owns the bar, and the bar's destroy signal
 * clears bar_, which the open, step and answer paths check before they touch any widget.
 */
#include "webkitgtk/find_bar.hpp"

#include <string>

#include "gtk/gobject_ptr.hpp"
#include "gtk/translate.hpp"

namespace moorhaven::webkitgtk {

using gtk::connect;
using gtk::GCharPtr;
using gtk::guard;
using gtk::tr;

namespace {

// Case is ignored, and the search wraps from the last match back to the first.
constexpr guint32 k_options =
    WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;
// Enough for any page a member reads; the count says "1000+" beyond.
constexpr guint k_max_matches = 1000;

}  // namespace

FindBar::FindBar(WebKitWebView* view, GtkOverlay* overlay)
    : view_(view), controller_(gtk::retain(webkit_web_view_get_find_controller(view))) {
  bar_ = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_style_context_add_class(gtk_widget_get_style_context(bar_), "app-notification");
  gtk_widget_set_halign(bar_, GTK_ALIGN_END);
  gtk_widget_set_valign(bar_, GTK_ALIGN_START);
  // The bar stays hidden when the overlay is shown as a whole; only open and step show it.
  gtk_widget_set_no_show_all(bar_, TRUE);

  entry_ = gtk_search_entry_new();
  gtk_entry_set_placeholder_text(GTK_ENTRY(entry_), tr("Find in page"));
  gtk_entry_set_width_chars(GTK_ENTRY(entry_), 24);
  count_ = gtk_label_new(nullptr);
  gtk_label_set_width_chars(GTK_LABEL(count_), 11);
  gtk_box_pack_start(GTK_BOX(bar_), entry_, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(bar_), count_, FALSE, FALSE, 0);
  gtk_widget_show(entry_);
  gtk_widget_show(count_);

  connect<&on_changed>(entry_, "changed", this);
  connect<&on_key>(entry_, "key-press-event", this);
  connect<&on_counted>(controller_.get(), "counted-matches", this);
  connect<&on_failed>(controller_.get(), "failed-to-find-text", this);
  // Gone with the overlay, e.g. when the window closes.
  g_signal_connect(bar_, "destroy",
                   G_CALLBACK(guard([](GtkWidget*, FindBar* self) { self->bar_ = nullptr; })),
                   this);
  gtk_overlay_add_overlay(overlay, bar_);
}

// Handlers are matched by this pointer. The widgets' handlers are removed only while bar_ lives,
// because the destroy handler nulls it once the widgets are gone.
FindBar::~FindBar() {
  g_signal_handlers_disconnect_by_data(controller_.get(), this);
  if (bar_) {
    g_signal_handlers_disconnect_by_data(bar_, this);
    g_signal_handlers_disconnect_by_data(entry_, this);
  }
}

void FindBar::open() {
  if (!bar_) return;
  gtk_widget_show(bar_);
  gtk_widget_grab_focus(entry_);  // also selects the last search, ready to be typed over
  search();
}

void FindBar::step(bool backwards) {
  // With no text to step through, or no bar, this acts as open, which itself does nothing when the
  // bar is gone.
  if (!bar_ || gtk_entry_get_text_length(GTK_ENTRY(entry_)) == 0) return open();
  if (!gtk_widget_get_visible(bar_)) gtk_widget_show(bar_);
  backwards ? webkit_find_controller_search_previous(controller_.get())
            : webkit_find_controller_search_next(controller_.get());
}

void FindBar::search() {
  const char* text = gtk_entry_get_text(GTK_ENTRY(entry_));
  GtkStyleContext* style = gtk_widget_get_style_context(entry_);
  gtk_style_context_remove_class(style, "error");
  // Empty text ends any search under way and blanks the count; no count is asked for.
  if (!text || !*text) {
    webkit_find_controller_search_finish(controller_.get());
    gtk_label_set_text(GTK_LABEL(count_), "");
    return;
  }
  // Counted first: a text the page does not hold is only said to be missing, and the
  // page's selection stays where it was.
  ++counting_;
  webkit_find_controller_count_matches(controller_.get(), text, k_options, k_max_matches);
}

void FindBar::show_count(guint matches) {
  GtkStyleContext* style = gtk_widget_get_style_context(entry_);
  if (matches == 0) {
    gtk_style_context_add_class(style, "error");
    gtk_label_set_text(GTK_LABEL(count_), tr("No matches"));
    return;
  }
  gtk_style_context_remove_class(style, "error");
  // Above k_max_matches the label shows the limit with a plus, in the plural form for 1000. A
  // count of 7 shows as 7 matches.
  const std::string text =
      matches > k_max_matches
          ? gtk::tr_fill_n("%u+ match", "%u+ matches", k_max_matches,
                           {std::to_string(k_max_matches)})
          : gtk::tr_fill_n("%u match", "%u matches", matches, {std::to_string(matches)});
  gtk_label_set_text(GTK_LABEL(count_), text.c_str());
}

void FindBar::close() {
  webkit_find_controller_search_finish(controller_.get());
  gtk_widget_hide(bar_);
  gtk_widget_grab_focus(GTK_WIDGET(view_));
}

void FindBar::on_changed(GtkEditable*, FindBar* self) {
  self->search();
}

gboolean FindBar::on_key(GtkWidget*, GdkEventKey* event, FindBar* self) {
  // Masked to the default accelerator modifiers, so lock keys such as Caps Lock do not turn a
  // plain key into a combination.
  const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
  const bool backwards = modifiers == GDK_SHIFT_MASK;
  switch (event->keyval) {
    case GDK_KEY_Escape:
      if (modifiers) return FALSE;
      self->close();
      return TRUE;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_F3:
      // A plain key steps forward and Shift alone steps back; any other combination is left to the
      // entry.
      if (modifiers && !backwards) return FALSE;
      self->step(backwards);
      return TRUE;
    case GDK_KEY_f:
    case GDK_KEY_F:
      if (modifiers != GDK_CONTROL_MASK) return FALSE;
      self->open();
      return TRUE;
    default:
      return FALSE;
  }
}

void FindBar::on_counted(WebKitFindController*, guint matches, FindBar* self) {
  // Only the answer for the text the field holds now.
  if (self->counting_ > 0 && --self->counting_ > 0) return;
  if (!self->bar_) return;
  self->show_count(matches);
  // With no matches, any earlier highlighting is ended instead of searching. Otherwise the real
  // search runs with the text now in the field.
  if (matches == 0) return webkit_find_controller_search_finish(self->controller_.get());
  webkit_find_controller_search(self->controller_.get(),
                                gtk_entry_get_text(GTK_ENTRY(self->entry_)), k_options,
                                k_max_matches);
}

// When the controller reports the text as not found, the label says no matches, provided the bar
// still exists.
void FindBar::on_failed(WebKitFindController*, FindBar* self) {
  if (self->bar_) self->show_count(0);
}

}  // namespace moorhaven::webkitgtk

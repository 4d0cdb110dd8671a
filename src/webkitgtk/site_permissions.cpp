// The site's permissions, from the page's context menu: what the member answered for the
// site the window shows, and one button that forgets it all, so the site asks again. The
// rest of the profile (the sign-in above all) stays as it is. Shown over the page like a
// permission prompt, never as a window of its own.
#include <map>
#include <memory>
#include <string>

#include "gtk/gobject_ptr.hpp"
#include "gtk/translate.hpp"
#include "url/url.hpp"
#include "webkitgtk/accessible.hpp"
#include "webkitgtk/defaults.hpp"

namespace moorhaven::webkitgtk {

using gtk::GCharPtr;
using gtk::guard;
using gtk::tr;

namespace {

constexpr const char* k_answers_key = "moorhaven-permission-answers";
constexpr const char* k_panel_key = "moorhaven-site-permissions";

// What the member knows each kind of request as.
std::string name_of(const std::string& kind) {
  static const std::map<std::string, const char*, std::less<>> names{
      {"notifications", N_("Notifications")},
      {"geolocation", N_("Location")},
      {"camera", N_("Camera")},
      {"microphone", N_("Microphone")},
      {"clipboard", N_("Clipboard")},
      {"protected-media", N_("Protected media")},
      {"pointer-lock", N_("Mouse pointer lock")}};
  if (auto found = names.find(kind); found != names.end()) return tr(found->second);
  constexpr std::string_view storage = "storage-access ";
  if (kind.starts_with(storage))
    return gtk::tr_fill("Cookies and data of %s", {kind.substr(storage.size())});
  return kind;
}

// One panel per view, built afresh each time it is shown.
class Panel {
 public:
  Panel(WebKitWebView* view, GtkOverlay* overlay) : view_(view), overlay_(overlay) {}
  ~Panel() {
    if (box_) {
      g_signal_handlers_disconnect_by_data(box_, this);
      gtk_widget_destroy(box_);
    }
  }
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  void show() {
    close();
    origin_ = origin_of(webkit_web_view_get_uri(view_));
    answers_ = permission_answers(webkit_web_view_get_context(view_), std::nullopt);
    const auto remembered = answers_->of_origin(origin_);

    box_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    gtk_style_context_add_class(gtk_widget_get_style_context(box_), "app-notification");
    gtk_widget_set_halign(box_, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(box_, GTK_ALIGN_START);
    const auto line = [&](const char* markup) {
      GtkWidget* label = gtk_label_new(nullptr);
      gtk_label_set_markup(GTK_LABEL(label), markup);
      gtk_label_set_xalign(GTK_LABEL(label), 0);
      gtk_box_pack_start(GTK_BOX(box_), label, FALSE, FALSE, 0);
      return label;
    };
    const std::string heading = gtk::tr_markup("Site permissions for <b>%s</b>", {origin_});
    expose_as_dialog(box_, gtk_label_get_text(GTK_LABEL(line(heading.c_str()))));
    if (remembered.empty())
      line(gtk::tr_markup("Nothing is remembered for this site.", {}).c_str());
    for (const auto& [kind, answer] : remembered) {
      // TRANSLATORS: a kind of permission and the member's answer: "Camera: Allowed".
      line(gtk::tr_markup(
               "%s: %s",
               {name_of(kind), answer == PermissionAnswer::allow ? tr("Allowed") : tr("Blocked")})
               .c_str());
    }

    GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_widget_set_halign(buttons, GTK_ALIGN_END);
    GtkWidget* close_button = gtk_button_new_with_mnemonic(tr("_Close"));
    g_signal_connect_swapped(close_button, "clicked",
                             G_CALLBACK(guard([](Panel* self) { self->close(); })), this);
    GtkWidget* focused = close_button;
    if (!remembered.empty()) {
      GtkWidget* reset = gtk_button_new_with_mnemonic(tr("_Reset permissions"));
      g_signal_connect_swapped(reset, "clicked",
                               G_CALLBACK(guard([](Panel* self) { self->reset(); })), this);
      gtk_box_pack_start(GTK_BOX(buttons), reset, FALSE, FALSE, 0);
      focused = reset;
    }
    gtk_box_pack_start(GTK_BOX(buttons), close_button, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box_), buttons, FALSE, FALSE, 0);

    g_signal_connect(box_, "key-press-event",
                     G_CALLBACK(guard([](GtkWidget*, GdkEventKey* event, Panel* self) -> gboolean {
                       if (event->keyval != GDK_KEY_Escape) return FALSE;
                       self->close();
                       return TRUE;
                     })),
                     this);
    g_signal_connect(box_, "destroy",
                     G_CALLBACK(guard([](GtkWidget*, Panel* self) { self->box_ = nullptr; })),
                     this);
    gtk_overlay_add_overlay(overlay_, box_);
    gtk_widget_show_all(box_);
    gtk_widget_grab_focus(focused);
  }

 private:
  void close() {
    if (!box_) return;
    g_signal_handlers_disconnect_by_data(box_, this);
    gtk_widget_destroy(box_);
    box_ = nullptr;
    gtk_widget_grab_focus(GTK_WIDGET(view_));
  }

  void reset() {
    const bool notifications = answers_->find(origin_, "notifications").has_value();
    // Forgotten for this run even when the file cannot be written.
    (void)answers_->forget(origin_);
    close();
    // A web process learns the notification answers once, when it starts, and pages read
    // them without asking: only a new process forgets them. The page comes back in it.
    if (notifications) {
      webkit_web_view_terminate_web_process(view_);
      webkit_web_view_reload(view_);
    }
  }

  WebKitWebView* view_;  // not owned: the view owns us
  GtkOverlay* overlay_;
  GtkWidget* box_ = nullptr;
  std::string origin_;
  std::shared_ptr<PermissionAnswers> answers_;
};

}  // namespace

std::string origin_of(const char* address) {
  auto parsed = url::parse(address ? address : "");
  return parsed ? url::serialize_origin(parsed->origin()) : "null";
}

std::shared_ptr<PermissionAnswers> permission_answers(
    WebKitWebContext* context, std::optional<std::filesystem::path> answers_file) {
  using Held = std::shared_ptr<PermissionAnswers>;
  if (auto* held = static_cast<Held*>(g_object_get_data(G_OBJECT(context), k_answers_key)))
    return *held;
  auto answers = std::make_shared<PermissionAnswers>(std::move(answers_file));
  keep_with(context, k_answers_key, std::make_unique<Held>(answers));
  return answers;
}

void show_site_permissions(WebKitWebView* view, GtkOverlay* overlay) {
  auto* panel = static_cast<Panel*>(g_object_get_data(G_OBJECT(view), k_panel_key));
  if (!panel) {
    auto made = std::make_unique<Panel>(view, overlay);
    panel = made.get();
    keep_with(view, k_panel_key, std::move(made));
  }
  panel->show();
}

}  // namespace moorhaven::webkitgtk

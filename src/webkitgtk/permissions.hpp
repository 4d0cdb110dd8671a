#pragma once
// Permission requests of pages (notifications, location, camera and microphone, the
// clipboard and the rest WebKitGTK asks about), answered by the member in a prompt over
// the page: the origin, what it asks, Allow or Block. Answers are remembered per origin
// for the profile's lifetime, so a member is asked once. Unhandled, WebKitGTK would
// refuse every request silently.
#include <webkit2/webkit2.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gtk/gobject_ptr.hpp"
#include "webkitgtk/press_delay.hpp"
#include "webview/permission_answers.hpp"

namespace moorhaven::webkitgtk {

class PermissionPrompts {
 public:
  PermissionPrompts(WebKitWebContext* context, std::optional<std::filesystem::path> answers_file);
  ~PermissionPrompts();
  PermissionPrompts(const PermissionPrompts&) = delete;
  PermissionPrompts& operator=(const PermissionPrompts&) = delete;

  void attach(WebKitWebView* view, GtkOverlay* overlay);

 private:
  // One request waiting for the member.
  struct Ask {
    gtk::GObjectPtr<WebKitPermissionRequest> request;
    std::string origin;
    std::vector<std::string> kinds;  // each remembered on its own; none: asked every time
    std::string question;            // Pango markup
  };

  static gboolean on_request(WebKitWebView*, WebKitPermissionRequest*, PermissionPrompts*);
  static gboolean on_query(WebKitWebView*, WebKitPermissionStateQuery*, PermissionPrompts*);
  static void on_initialize_notifications(WebKitWebContext*, PermissionPrompts*);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent, PermissionPrompts*);

  std::optional<PermissionAnswer> remembered(const std::string& origin,
                                             const std::vector<std::string>& kinds) const;
  std::optional<Ask> describe(WebKitPermissionRequest* request) const;
  void show_next();
  void answer(PermissionAnswer answer);
  void dismiss_all();

  gtk::GObjectPtr<WebKitWebContext> context_;
  std::shared_ptr<PermissionAnswers> answers_;  // the profile's, shared by its views
  WebKitWebView* view_ = nullptr;               // not owned: the view owns us
  GtkOverlay* overlay_ = nullptr;
  std::deque<Ask> waiting_;  // the front one is shown
  GtkWidget* prompt_ = nullptr;
  PressDelay presses_;
};

}  // namespace moorhaven::webkitgtk

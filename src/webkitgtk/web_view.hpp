#pragma once
// One WebKitWebView and everything wired to it, each concern in a file of its own:
// navigation tracking (navigation_tracking.cpp), custom schemes (scheme_handling.cpp),
// the message channel (message_channel.cpp), file drops (file_drops.cpp); the signals,
// close requests and the view's end in web_view.cpp.
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gtk/gobject_ptr.hpp"
#include "platform/platform.hpp"
#include "webview/scheme_requests.hpp"

namespace moorhaven::webkitgtk {

// The address of the program's own pages (a failed load, a crash): no page can navigate
// there, and no page script is ever added to a document there.
inline constexpr const char* k_own_page_base = "moorhaven-page://own/";
inline constexpr const char* k_own_page_pattern = "moorhaven-page://*/*";

class HostWebView final : public WebView, public std::enable_shared_from_this<HostWebView> {
 public:
  HostWebView(WebViewSettings settings, std::string window_label)
      : settings_(std::move(settings)), window_label_(std::move(window_label)) {}

  std::string_view label() const override { return settings_.label; }
  std::string_view window_label() const override { return window_label_; }
  void evaluate_script(std::string script) override;

  // Takes `view` over: signals, ownership of this object by the widget, file drops on
  // `window` (the view's top-level), then loads the start address.
  void attach(WebKitWebView* view, GtkWindow* window);

  // Entry of the context's scheme callback.
  void handle_scheme_request(WebKitURISchemeRequest* request, const std::string& scheme);

  // Where a page of the program's own that stands in for `failing` may send the member
  // back to: `failing` when it is a web address the policy keeps in the window, else the
  // last such address the window showed, else nowhere.
  std::optional<std::string> return_address(std::string_view failing) const;
  // Shows `html`, a page of the program's own, in place of the page at `stands_for`.
  void show_own_page(const std::string& html, const char* stands_for);

  // The object behind a web view widget, if it is one of ours and still alive.
  static std::shared_ptr<HostWebView> from(WebKitWebView* view);

 private:
  // Signal handlers; each finds `this` through its data pointer.
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType,
                                   HostWebView*);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent, HostWebView*);
  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, HostWebView*);
  static gboolean on_user_message(WebKitWebView*, WebKitUserMessage*, HostWebView*);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                        HostWebView*);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, HostWebView*);
  static void on_close(WebKitWebView*, HostWebView*);
  static void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult*, HostWebView*);
  static void on_destroy(GtkWidget*, HostWebView*);

  static gboolean on_drag_motion(GtkWidget*, GdkDragContext*, gint, gint, guint, HostWebView*);
  static void on_drag_leave(GtkWidget*, GdkDragContext*, guint, HostWebView*);
  static gboolean on_drag_drop(GtkWidget*, GdkDragContext*, gint, gint, guint, HostWebView*);
  static void on_drag_data_received(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData*,
                                    guint, guint, HostWebView*);

  void close_page();
  void start_load(const std::string& address);
  NavigationDecision judge(std::string_view address, StartedBy by);
  // Whether a navigation the engine asks about may go ahead.
  bool decide_action(std::string_view address, bool redirect, StartedBy by);
  void remember_gesture(const url::Url& address, StartedBy by);
  void report_drop(DragDropEvent::Kind kind, std::vector<std::string> paths);
  PhysicalPoint to_view_pixels(gint x, gint y) const;

  WebViewSettings settings_;
  std::string window_label_;
  WebKitWebView* view_ = nullptr;  // not owned: the widget owns us
  GtkWindow* window_ = nullptr;
  WebKitUserContentManager* content_manager_ = nullptr;

  // The main frame's load, from its start until it commits or fails, as far as the UI
  // process can see it.
  struct MainLoad {
    std::optional<std::string> starting_load;  // a load we started ourselves
    std::optional<std::string> top_link;       // a link click in the top-level document
    std::optional<std::string> allowed;        // judged and allowed before it was requested
    bool provisional = false;                  // the engine reported the load's start
    bool refused = false;
  } main_;
  // The last navigation the member started that the guard may judge: the hand-out it
  // sends back for that address is the member's.
  struct Gesture {
    std::string address;
    gint64 time;
  };
  std::optional<Gesture> last_gesture_;
  std::string last_site_address_;       // the last commit the policy keeps in the window
  std::optional<gint64> last_restore_;  // when a crashed load last brought it back

  // Scheme requests from the handler's call until their answer (main thread only).
  struct SchemeTicket;
  SchemeRequests<gtk::GObjectPtr<WebKitURISchemeRequest>> scheme_requests_;

  // File drops: from the first motion of a drag until its drop or leave.
  struct Drag {
    enum class State { idle, asking, files, no_files } state = State::idle;
    bool dropping = false;
    unsigned generation = 0;
    gint x = 0, y = 0;
  } drag_;
};

}  // namespace moorhaven::webkitgtk

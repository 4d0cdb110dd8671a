/*
 * Asks the member, in a bar laid over the page, whether a site may use notifications, location,
 * camera, microphone, the clipboard, protected media, pointer lock or its data on another site,
 * and remembers each answer by origin and kind. A request is first turned by describe into an Ask
 * holding the origin, the kinds it covers and the question. Remembered answers settle it at once;
 * otherwise it waits in waiting_, and only the front Ask has a bar. Answering settles every
 * waiting Ask that the stored answers now decide, then shows the next, while a committed load
 * refuses whatever still waits.
 */
#include "webkitgtk/permissions.hpp"

#include <utility>

#include "gtk/translate.hpp"
#include "webkitgtk/accessible.hpp"
#include "webkitgtk/defaults.hpp"

namespace moorhaven::webkitgtk {

using gtk::connect;
using gtk::GCharPtr;
using gtk::guard;
using gtk::retain;

namespace {

constexpr const char* k_notifications = "notifications";
constexpr const char* k_camera = "camera";
constexpr const char* k_microphone = "microphone";

// `what` is the whole question, marked for translation, with the asking site's place.
std::string question(std::string_view who, const char* what) {
  return gtk::tr_markup(what, {who});
}

// The Permissions API's names of the requests we remember.
const char* kind_of_query(std::string_view name) {
  // The returned strings are the kinds describe uses, so a query and a request from one origin
  // read the same remembered answer; any other name returns nullptr and is left to the engine.
  if (name == "notifications") return k_notifications;
  if (name == "geolocation") return "geolocation";
  if (name == "camera") return k_camera;
  if (name == "microphone") return k_microphone;
  return nullptr;
}

}  // namespace

std::unique_ptr<PermissionPrompts> create_permission_prompts(
    WebKitWebContext* context, std::optional<std::filesystem::path> answers_file) {
  return std::make_unique<PermissionPrompts>(context, std::move(answers_file));
}

// Attached before ownership passes to the view, so the handlers are connected before any request
// can arrive.
void attach_permission_prompts(WebKitWebView* view, GtkOverlay* overlay,
                               std::unique_ptr<PermissionPrompts> prompts) {
  prompts->attach(view, overlay);
  keep_with(view, "moorhaven-permission-prompts", std::move(prompts));
}

PermissionPrompts::PermissionPrompts(WebKitWebContext* context,
                                     std::optional<std::filesystem::path> answers_file)
    : context_(retain(context)), answers_(permission_answers(context, std::move(answers_file))) {
  // Pages read Notification.permission without asking, so each new web process learns
  // the remembered answers before its first page.
  connect<&on_initialize_notifications>(context, "initialize-notification-permissions", this);
}

// Handlers come off before the bar is destroyed, so its destroy handler does not reach an object
// being torn down.
PermissionPrompts::~PermissionPrompts() {
  g_signal_handlers_disconnect_by_data(context_.get(), this);
  if (prompt_) {
    g_signal_handlers_disconnect_by_data(prompt_, this);
    gtk_widget_destroy(prompt_);
  }
  // Still waiting: refused, and not remembered.
  for (Ask& ask : waiting_) webkit_permission_request_deny(ask.request.get());
}

// Must run before any request: describe and on_request read view_, and show_next adds to overlay_.
void PermissionPrompts::attach(WebKitWebView* view, GtkOverlay* overlay) {
  view_ = view;
  overlay_ = overlay;
  connect<&on_request>(view, "permission-request", this);
  connect<&on_query>(view, "query-permission-state", this);
  connect<&on_load_changed>(view, "load-changed", this);
}

namespace {

void free_origins(GList* origins) {
  g_list_free_full(origins, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
}
// A list of security origins, each held.
using OriginList = gtk::Owned<GList, &free_origins>;

}  // namespace

void PermissionPrompts::on_initialize_notifications(WebKitWebContext* context,
                                                    PermissionPrompts* self) {
  // Each remembered origin string becomes a security origin held by the list; OriginList releases
  // them once the engine has been given both lists.
  const auto origins = [self](PermissionAnswer answer) {
    OriginList list;
    for (const std::string& origin : self->answers_->origins(k_notifications, answer))
      list.reset(
          g_list_prepend(list.release(), webkit_security_origin_new_for_uri(origin.c_str())));
    return list;
  };
  const OriginList allowed = origins(PermissionAnswer::allow);
  const OriginList blocked = origins(PermissionAnswer::block);
  webkit_web_context_initialize_notification_permissions(context, allowed.get(), blocked.get());
}

// An empty kind list gives nullopt, so the screen is always asked for. One block decides at once;
// allow needs every kind allowed. Camera allowed and microphone unknown gives nullopt and a
// prompt; camera allowed and microphone blocked gives block.
std::optional<PermissionAnswer> PermissionPrompts::remembered(
    const std::string& origin, const std::vector<std::string>& kinds) const {
  if (kinds.empty()) return std::nullopt;
  bool all_allowed = true;
  for (const std::string& kind : kinds) {
    const auto answer = answers_->find(origin, kind);
    if (answer == PermissionAnswer::block) return PermissionAnswer::block;
    all_allowed = all_allowed && answer == PermissionAnswer::allow;
  }
  return all_allowed ? std::optional(PermissionAnswer::allow) : std::nullopt;
}

std::optional<PermissionPrompts::Ask> PermissionPrompts::describe(
    WebKitPermissionRequest* request) const {
  // The origin is the view's current page, not the request's own, so answers are stored under the
  // page that asked.
  Ask ask{.request = retain(request),
          .origin = origin_of(webkit_web_view_get_uri(view_)),
          .kinds = {},
          .question = {}};
  // Moves ask out, so each path calls it at most once.
  const auto asks = [&](std::vector<std::string> kinds, const char* what) {
    ask.kinds = std::move(kinds);
    ask.question = question(ask.origin, what);
    return std::move(ask);
  };
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request))
    return asks({k_notifications}, N_("<b>%s</b> wants to show notifications"));
  if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request))
    return asks({"geolocation"}, N_("<b>%s</b> wants to know your location"));
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    // The screen is asked for every time, never remembered.
    if (webkit_user_media_permission_is_for_display_device(media))
      return asks({}, N_("<b>%s</b> wants to see your screen"));
    const bool audio = webkit_user_media_permission_is_for_audio_device(media);
    const bool video = webkit_user_media_permission_is_for_video_device(media);
    if (audio && video)
      return asks({k_camera, k_microphone},
                  N_("<b>%s</b> wants to use your camera and microphone"));
    if (video) return asks({k_camera}, N_("<b>%s</b> wants to use your camera"));
    if (audio) return asks({k_microphone}, N_("<b>%s</b> wants to use your microphone"));
    // A media request for neither audio nor video has no question and is refused by on_request.
    return std::nullopt;
  }
  if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request))
    return asks({"clipboard"}, N_("<b>%s</b> wants to see text and images you copy"));
  if (WEBKIT_IS_MEDIA_KEY_SYSTEM_PERMISSION_REQUEST(request))
    return asks({"protected-media"}, N_("<b>%s</b> wants to play protected media"));
  if (WEBKIT_IS_POINTER_LOCK_PERMISSION_REQUEST(request))
    return asks({"pointer-lock"}, N_("<b>%s</b> wants to lock and hide your mouse pointer"));
  if (WEBKIT_IS_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request)) {
    auto* access = WEBKIT_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request);
    const char* requesting =
        webkit_website_data_access_permission_request_get_requesting_domain(access);
    const char* current = webkit_website_data_access_permission_request_get_current_domain(access);
    // The requesting domain is part of the kind, so an answer stored under the current page's
    // origin covers only that domain.
    ask.kinds = {std::string("storage-access ") + (requesting ? requesting : "")};
    ask.question = gtk::tr_markup("<b>%s</b> wants to use its cookies and data on %s",
                                  {requesting ? requesting : "", current ? current : ""});
    return ask;
  }
  // Anything else (installing system packages, for one) is no page's business.
  return std::nullopt;
}

gboolean PermissionPrompts::on_request(WebKitWebView*, WebKitPermissionRequest* request,
                                       PermissionPrompts* self) {
  // Which devices exist is told to pages that may use one of them, without asking.
  if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) {
    // Device lists go only to an origin with camera or microphone remembered as allowed; any other
    // origin is refused without a prompt.
    const std::string origin = origin_of(webkit_web_view_get_uri(self->view_));
    const bool known = self->remembered(origin, {k_camera}) == PermissionAnswer::allow ||
                       self->remembered(origin, {k_microphone}) == PermissionAnswer::allow;
    known ? webkit_permission_request_allow(request) : webkit_permission_request_deny(request);
    return TRUE;
  }
  std::optional<Ask> ask = self->describe(request);
  // Requests with no question, and pages whose origin reads "null", are refused outright, never
  // looked up or stored.
  if (!ask || ask->origin == "null") {
    webkit_permission_request_deny(request);
    return TRUE;
  }
  if (const auto answer = self->remembered(ask->origin, ask->kinds)) {
    *answer == PermissionAnswer::allow ? webkit_permission_request_allow(request)
                                       : webkit_permission_request_deny(request);
    return TRUE;
  }
  self->waiting_.push_back(std::move(*ask));
  // Only one bar is on screen; later requests queue behind it.
  if (!self->prompt_) self->show_next();
  return TRUE;
}

gboolean PermissionPrompts::on_query(WebKitWebView*, WebKitPermissionStateQuery* query,
                                     PermissionPrompts* self) {
  const char* kind = kind_of_query(webkit_permission_state_query_get_name(query));
  WebKitSecurityOrigin* origin = webkit_permission_state_query_get_security_origin(query);
  // Returning FALSE leaves the answer to the engine.
  if (!kind || !origin) return FALSE;  // the engine's answer: "prompt"
  GCharPtr text(webkit_security_origin_to_string(origin));
  // An origin with no string form is looked up as "null", which on_request never stores under, so
  // it reads as unknown.
  const auto answer = self->remembered(text ? text.get() : "null", {kind});
  webkit_permission_state_query_finish(query, !answer ? WEBKIT_PERMISSION_STATE_PROMPT
                                              : *answer == PermissionAnswer::allow
                                                  ? WEBKIT_PERMISSION_STATE_GRANTED
                                                  : WEBKIT_PERMISSION_STATE_DENIED);
  return TRUE;
}

void PermissionPrompts::on_load_changed(WebKitWebView*, WebKitLoadEvent event,
                                        PermissionPrompts* self) {
  // The page that asked is gone: its questions go with it, unanswered.
  if (event == WEBKIT_LOAD_COMMITTED) self->dismiss_all();
}

void PermissionPrompts::show_next() {
  if (waiting_.empty()) return;
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  gtk_style_context_add_class(gtk_widget_get_style_context(box), "app-notification");
  gtk_widget_set_halign(box, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(box, GTK_ALIGN_START);

  GtkWidget* label = gtk_label_new(nullptr);
  gtk_label_set_markup(GTK_LABEL(label), waiting_.front().question.c_str());
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
  gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
  // The box is exposed as an alert carrying the label's plain text rather than its markup.
  expose_as_alert(box, gtk_label_get_text(GTK_LABEL(label)));

  // Alt+A and Alt+B answer from the keyboard without taking the page's focus, so a
  // member typing in the page never answers by accident.
  add_answer_buttons(GTK_BOX(box), presses_, [this](bool allow) {
    answer(allow ? PermissionAnswer::allow : PermissionAnswer::block);
  });

  // The destroy handler clears prompt_ when the bar goes for any reason, so answer and dismiss_all
  // never destroy it twice.
  prompt_ = box;
  // Gone with the overlay, e.g. when the window closes.
  g_signal_connect(
      box, "destroy",
      G_CALLBACK(guard([](GtkWidget*, PermissionPrompts* self) { self->prompt_ = nullptr; })),
      this);
  gtk_overlay_add_overlay(overlay_, box);
  gtk_widget_show_all(box);
}

void PermissionPrompts::answer(PermissionAnswer answer) {
  if (waiting_.empty()) return;
  // The front Ask is taken off before the bar goes, since the answer usually comes from a button
  // inside that bar.
  Ask ask = std::move(waiting_.front());
  waiting_.pop_front();
  if (prompt_) gtk_widget_destroy(prompt_);
  answer == PermissionAnswer::allow ? webkit_permission_request_allow(ask.request.get())
                                    : webkit_permission_request_deny(ask.request.get());
  // A failed write still holds for this run; the member is asked again next time.
  for (const std::string& kind : ask.kinds) (void)answers_->remember(ask.origin, kind, answer);
  // Requests of the same origin and kind that waited meanwhile get the same answer.
  std::erase_if(waiting_, [&](Ask& other) {
    const auto given = remembered(other.origin, other.kinds);
    if (!given) return false;
    *given == PermissionAnswer::allow ? webkit_permission_request_allow(other.request.get())
                                      : webkit_permission_request_deny(other.request.get());
    return true;
  });
  // With nothing waiting this does nothing, leaving prompt_ null from the destroy handler.
  show_next();
}

void PermissionPrompts::dismiss_all() {
  // Unlike answer, nothing is stored, so the new page is asked afresh.
  if (prompt_) gtk_widget_destroy(prompt_);
  for (Ask& ask : waiting_) webkit_permission_request_deny(ask.request.get());
  waiting_.clear();
}

}  // namespace moorhaven::webkitgtk

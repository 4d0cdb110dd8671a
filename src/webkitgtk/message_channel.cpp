// The message channel between the page and the host: what the page's scripts post (the
// bridge's messages, close requests, top-level link clicks) and the scripts the host
// runs in the page.
#include <string>
#include <utility>

#include "gtk/gobject_ptr.hpp"
#include "webkitgtk/main_thread.hpp"
#include "webkitgtk/web_view.hpp"

namespace moorhaven::webkitgtk {

using gtk::adopt;
using gtk::GCharPtr;

namespace {

std::string js_string_property(JSCValue* object, const char* name) {
  auto value = adopt(jsc_value_object_get_property(object, name));
  if (!value || !jsc_value_is_string(value.get())) return {};
  GCharPtr text(jsc_value_to_string(value.get()));
  return text ? std::string(text.get()) : std::string();
}

}  // namespace

void HostWebView::evaluate_script(std::string script) {
  run_on_main([weak = weak_from_this(), script = std::move(script)] {
    auto self = weak.lock();
    if (!self || !self->view_) return;  // the view is gone: the script goes with it
    webkit_web_view_evaluate_javascript(self->view_, script.data(),
                                        static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  });
}

void HostWebView::on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                    HostWebView* self) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!value || !jsc_value_is_object(value)) return;
  const std::string kind = js_string_property(value, "kind");
  if (kind == "close") {
    self->close_page();
  } else if (kind == "top-link") {
    self->main_.top_link = js_string_property(value, "body");
  } else if (kind == "message" && self->settings_.on_message) {
    self->settings_.on_message(self->weak_from_this(),
                               PostedMessage{.body = js_string_property(value, "body"),
                                             .origin = js_string_property(value, "origin"),
                                             .url = js_string_property(value, "url")});
  }
}

}  // namespace moorhaven::webkitgtk

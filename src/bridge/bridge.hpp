#pragma once
// The host side of the page command bridge: the custom-scheme endpoint, the message
// channel handler and the dispatcher behind both. Handlers share the bridge's state, so
// they stay valid however long the engine keeps them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/extension.hpp"
#include "bridge/request.hpp"
#include "context/permissions.hpp"
#include "core/scheme_exchange.hpp"
#include "platform/web_view.hpp"

namespace moorhaven {

namespace bridge {
// The command that hands a page a reply the host kept for it; the gate does not judge it.
inline constexpr std::string_view k_channel_extension = "__HOST_CHANNEL__";
inline constexpr std::string_view k_channel_id_header = "Host-Channel-Id";

// scheme "://" host [":" port] of an address, also for schemes the URL Standard gives
// opaque origins (a real custom scheme such as hostapp://localhost); "null" without host.
std::string origin_text(const url::Url& address);
}  // namespace bridge

// Who is calling: the labels the gate judges, and the web view a kept reply belongs to.
struct Caller {
  std::string window_label;
  std::string webview_label;
  std::weak_ptr<WebView> view;
};

class Bridge {
 public:
  // `local_origins` are the origins under which pages see the program's own schemes,
  // such as "http://hostapp.localhost"; every other origin is remote.
  Bridge(std::string invoke_key, std::vector<Extension> extensions, const PermissionTables& tables,
         std::vector<std::string> local_origins);

  SchemeHandler scheme_handler() const;
  MessageHandler message_handler() const;

  // Runs one call: `reply` is called once, from any thread, or never when the call is
  // dropped for a wrong invoke key.
  void dispatch(CommandRequest request, Caller caller, ReplyFunction reply) const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};
}  // namespace moorhaven

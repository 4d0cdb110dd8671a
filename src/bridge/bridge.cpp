/*
 * Carries page command calls from two transports, custom-scheme POST requests and posted messages,
 * into one dispatcher. Each handler builds a Caller from the live web view, parses the call into a
 * CommandRequest and hands it to State::dispatch. Dispatch checks the invoke key, serves channel
 * fetches, asks the permission gate, finds the extension command and runs it as a spawned task.
 * When a message reply cannot be written inline, it is kept in ChannelStore under a random id. The
 * page is then told to fetch it over the scheme, sending that id in the channel header and proving
 * it is the same web view. The handlers capture the shared State, so they can outlive the Bridge
 * object.
 */
#include "bridge/bridge.hpp"

#include <cstdio>
#include <map>
#include <mutex>
#include <random>

#include "bridge/headers.hpp"
#include "bridge/invoke_key.hpp"
#include "bridge/reply.hpp"
#include "bridge/task_runtime.hpp"

namespace moorhaven {

namespace bridge {
namespace {

constexpr std::string_view k_plugin_prefix = "plugin:";

struct CommandName {
  bool extension = false;
  std::string_view extension_name;
  std::string_view command;
};

// Examples: "plugin:opener|open_url" gives opener and open_url; "plugin:opener" gives opener with
// an empty command; "plugin:a|b|c" gives a and b; "greet" is not an extension call. The views
// point into `name`, which must outlive the result.
CommandName split_command_name(std::string_view name) {
  if (!name.starts_with(k_plugin_prefix)) return {false, {}, name};
  std::string_view rest = name.substr(k_plugin_prefix.size());
  const std::size_t bar = rest.find('|');
  if (bar == std::string_view::npos) return {true, rest, {}};
  std::string_view command = rest.substr(bar + 1);
  return {true, rest.substr(0, bar), command.substr(0, command.find('|'))};
}

// Replies kept for a page to fetch over the custom scheme, each tied to the web view it
// was made for, under an id no other page can guess.
class ChannelStore {
 public:
  // Each keep first drops entries whose web view has expired, then draws ids until one is unused.
  std::string keep(std::weak_ptr<WebView> owner, CommandReply reply) {
    std::lock_guard lock(mutex_);
    // Replies whose web view is gone can never be fetched.
    std::erase_if(entries_, [](const auto& entry) { return entry.second.owner.expired(); });
    std::string id;
    do {
      id = fresh_id();
    } while (entries_.contains(id));
    entries_.emplace(id, Entry{std::move(owner), std::move(reply)});
    return id;
  }

  // The id must exist and belong to the same web view. A successful take removes the entry, so
  // each reply is fetched at most once; a take by the wrong web view leaves it in place.
  std::optional<CommandReply> take(const std::weak_ptr<WebView>& caller, std::string_view id) {
    std::lock_guard lock(mutex_);
    auto found = entries_.find(id);
    if (found == entries_.end()) return std::nullopt;
    const auto& owner = found->second.owner;
    // Two weak pointers share an owner when neither orders before the other. This identity test
    // still works after the view has expired.
    if (owner.owner_before(caller) || caller.owner_before(owner)) return std::nullopt;
    CommandReply reply = std::move(found->second.reply);
    entries_.erase(found);
    return reply;
  }

 private:
  struct Entry {
    std::weak_ptr<WebView> owner;
    CommandReply reply;
  };

  std::string fresh_id() {
    static constexpr char k_hex[] = "0123456789abcdef";
    std::string id;
    // Four random 32-bit words at eight hex digits each give a 32-character id.
    for (int i = 0; i < 4; ++i) {
      std::uint32_t word = random_();
      for (int nibble = 0; nibble < 8; ++nibble, word >>= 4) id += k_hex[word & 0xf];
    }
    return id;
  }

  std::mutex mutex_;
  // Used only under mutex_, in fresh_id, which is called from keep.
  std::random_device random_;
  // std::less<> lets find take the string_view id without building a string.
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace

std::string origin_text(const url::Url& address) {
  if (!address.host()) return "null";
  std::string text(address.scheme());
  text += "://";
  text += address.hostname();
  if (address.port()) text += ":" + std::to_string(*address.port());
  return text;
}

}  // namespace bridge

using namespace bridge;

struct Bridge::State {
  State(std::string key, const PermissionTables& tables)
      : invoke_key(std::move(key)), gate(tables) {}

  const std::string invoke_key;
  std::map<std::string, Extension, std::less<>> extensions;
  PermissionGate gate;
  std::vector<std::string> local_origins;
  ChannelStore channels;

  // Exact text match against the origins normalised in the constructor; a call with no origin is
  // remote.
  bool is_local(const std::optional<url::Url>& origin) const {
    if (!origin) return false;
    const std::string text = origin_text(*origin);
    for (const auto& local : local_origins) {
      if (text == local) return true;
    }
    return false;
  }

  // Fails with the same message whether the header is missing, the id is unknown or the id belongs
  // to another web view.
  void fetch_channel(const CommandRequest& request, const Caller& caller,
                     const ReplyFunction& reply) {
    const auto id = find_header(request.headers, k_channel_id_header);
    auto kept = id ? channels.take(caller.view, *id) : std::nullopt;
    if (!kept) return reply(CommandReply::failure("channel data not found"));
    reply(std::move(*kept));
  }

  void dispatch(CommandRequest request, const Caller& caller, ReplyFunction reply) {
    CallerOrigin origin = is_local(request.origin) ? CallerOrigin{LocalCaller{}}
                                                   : CallerOrigin{RemoteCaller{request.origin}};

    // A call dropped here never gets a reply, and no Invocation exists to reply on destruction, so
    // the page's call is never answered.
    if (!invoke_key_equals(request.invoke_key, invoke_key)) {
      // Neither key goes into the line: the expected one is the secret, and the
      // presented one may be a near miss of it.
      std::fputs("moorhaven: dropped a command call that presented a wrong invoke key\n", stderr);
      return;
    }

    const CommandName name = split_command_name(request.command);
    // Channel fetches are served before the gate, which does not judge them.
    if (name.extension && name.extension_name == k_channel_extension && name.command == "fetch") {
      return fetch_channel(request, caller, reply);
    }

    // The gate gets the full name, such as "plugin:opener|open_url"; its permit travels into the
    // Invocation.
    auto permit = gate.check(request.command, caller.window_label, caller.webview_label, origin);
    if (!permit) return reply(CommandReply::failure(refusal_message(request.command)));

    // Checked after the gate, so a refused call gets the refusal message whether or not the
    // command exists. A name without the plugin prefix reaches no command and is answered "not
    // found".
    if (!name.extension) {
      return reply(CommandReply::failure("Command " + request.command + " not found"));
    }
    auto extension = extensions.find(name.extension_name);
    if (extension == extensions.end()) {
      return reply(
          CommandReply::failure("plugin " + std::string(name.extension_name) + " not found"));
    }
    auto command = extension->second.commands.find(name.command);
    if (command == extension->second.commands.end()) {
      return reply(CommandReply::failure("Command " + std::string(name.command) + " not found"));
    }

    // Shared so the task stays copyable, as std::function needs; only the task owns it.
    auto invocation = std::make_shared<Invocation>(
        std::string(name.command), std::move(request.body), std::move(request.headers),
        std::move(*permit), std::move(reply));
    invocation->set_caller(caller.view);
    // The task copies the command and moves the Invocation out when it runs. If the command ends
    // without replying, the Invocation's destructor still answers.
    spawn_task([run = command->second, invocation] { run(std::move(*invocation)); });
  }
};

Bridge::Bridge(std::string invoke_key, std::vector<Extension> extensions,
               const PermissionTables& tables, std::vector<std::string> local_origins)
    : state_(std::make_shared<State>(std::move(invoke_key), tables)) {
  // Extensions with the same name: the later one replaces the earlier.
  for (auto& extension : extensions) {
    std::string name = extension.name;
    state_->extensions.insert_or_assign(std::move(name), std::move(extension));
  }
  for (const auto& origin : local_origins) {
    // Written the way origin_text writes a page's origin, so "HTTP://HostApp.localhost/"
    // and "http://hostapp.localhost" are one origin.
    auto address = url::parse(origin);
    // An origin that does not parse is kept verbatim and matches only identical origin text.
    state_->local_origins.push_back(address ? origin_text(*address) : origin);
  }
}

void Bridge::dispatch(CommandRequest request, Caller caller, ReplyFunction reply) const {
  state_->dispatch(std::move(request), caller, std::move(reply));
}

SchemeHandler Bridge::scheme_handler() const {
  return [state = state_](std::weak_ptr<WebView> view, SchemeRequest request,
                          SchemeResponder respond) {
    // Preflight is answered before any web view is looked up.
    if (request.method == "OPTIONS") return respond(scheme_preflight());
    if (request.method != "POST")
      return respond(scheme_error(405, "only POST and OPTIONS are allowed"));
    Caller caller;
    if (auto live = view.lock()) {
      caller = {std::string(live->window_label()), std::string(live->label()), view};
    } else {
      return respond(scheme_error(500, "failed to acquire webview reference"));
    }
    auto call = parse_scheme_request(request);
    if (!call) return respond(scheme_error(500, std::move(call.error().message)));
    state->dispatch(std::move(*call), caller, [respond = std::move(respond)](CommandReply reply) {
      respond(scheme_reply(reply));
    });
  };
}

MessageHandler Bridge::message_handler() const {
  return [state = state_](std::weak_ptr<WebView> view, PostedMessage message) {
    // A message from a web view that is already gone is dropped without any answer.
    auto live = view.lock();
    if (!live) return;
    auto call = parse_posted_call(message.body);
    // A malformed message is answered by script, since there is no callback to reply through.
    if (!call) return live->evaluate_script(json_error_script(call.error().message));

    // A document with an opaque origin (a sandboxed frame) speaks for no address, even
    // when it was loaded from one of ours.
    if (message.origin != "null") {
      // The document URL is preferred over the reported origin for the call's origin.
      if (auto address = url::parse(message.url)) {
        call->origin = std::move(*address);
      } else if (auto origin = url::parse(message.origin)) {
        call->origin = std::move(*origin);
      }
    }
    // A fetch answers inline whatever the page claims, so a kept reply can never be
    // kept again in a loop.
    if (split_command_name(call->command).extension_name == k_channel_extension) {
      call->custom_scheme_blocked = true;
    }
    Caller caller{std::string(live->window_label()), std::string(live->label()), view};
    // Released before dispatch so a pending command does not keep the web view alive; the reply
    // holds only the weak pointer.
    live.reset();

    // Copied out because the call is moved into dispatch on the next statement.
    const std::uint32_t callback = call->callback;
    const std::uint32_t error = call->error;
    const bool blocked = call->custom_scheme_blocked;
    state->dispatch(std::move(*call), caller,
                    [state, view, callback, error, blocked](CommandReply reply) {
                      auto script = inline_reply_script(callback, error, blocked, reply);
                      // When no inline script comes back, the reply is kept and the page gets a
                      // script that fetches it by id.
                      if (!script) {
                        std::string id = state->channels.keep(view, std::move(reply));
                        script = channel_fetch_script(id, callback, error);
                      }
                      // If the web view is gone, the script is discarded; a reply kept for it is
                      // dropped by the next keep.
                      if (auto target = view.lock()) target->evaluate_script(std::move(*script));
                    });
  };
}

}  // namespace moorhaven

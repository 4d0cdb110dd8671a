#pragma once
// What passes between a web view and the code that serves it: requests to the custom
// schemes and their answers, and the strings pages post on the message channel. Kept
// free of other headers, so that every layer can use it without depending on the one
// that makes web views.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace moorhaven {

class WebView;

using Headers = std::vector<std::pair<std::string, std::string>>;

// A request to one of the web view's custom schemes, as the engine reported it.
struct SchemeRequest {
  std::string method;
  std::string url;  // the engine's address text
  Headers headers;
  std::string body;  // raw bytes; empty when the request had none
};

struct SchemeResponse {
  int status = 200;
  Headers headers;   // Content-Type travels here too
  std::string body;  // raw bytes
};

// Completes one scheme request. Callable once, from any thread.
using SchemeResponder = std::function<void(SchemeResponse)>;
// The web view is passed weakly: a reply may outlive it.
using SchemeHandler = std::function<void(std::weak_ptr<WebView> view, SchemeRequest request,
                                         SchemeResponder respond)>;

// A string posted by a page on the message channel, with who posted it.
struct PostedMessage {
  std::string body;
  std::string origin;  // the posting document's origin, serialised ("null" when opaque)
  std::string url;     // the posting document's address
};
using MessageHandler = std::function<void(std::weak_ptr<WebView> view, PostedMessage message)>;

}  // namespace moorhaven

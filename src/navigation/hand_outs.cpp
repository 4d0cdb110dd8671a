#include "navigation/hand_outs.hpp"

#include <utility>

#include "core/ascii.hpp"
#include "navigation/navigation.hpp"
#include "url/encoding.hpp"

namespace moorhaven {

namespace {

// A field name as a mail program may read it: decoded as often as it decodes, without
// the blanks around it, in lower case.
std::string field_name(std::string_view field) {
  std::string name(field.substr(0, field.find('=')));
  for (std::string decoded; (decoded = url::percent_decode(name)) != name;)
    name = std::move(decoded);
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '+'; };
  while (!name.empty() && blank(name.back())) name.pop_back();
  std::size_t start = 0;
  while (start < name.size() && blank(name[start])) ++start;
  name.erase(0, start);
  return to_ascii_lower(name);
}

}  // namespace

bool HandOutLimiter::admit(std::string_view address, StartedBy by, Clock::time_point now) {
  if (by == StartedBy::page) {
    if (last_time_ && now - *last_time_ < k_repeat_interval && last_address_ == address)
      return false;
    if (last_by_page_ && now - *last_by_page_ < k_page_interval) return false;
    last_by_page_ = now;
  }
  last_address_ = std::string(address);
  last_time_ = now;
  return true;
}

std::string hand_out_form(const url::Url& address) {
  const std::string& href = address.href();
  if (address.scheme() != "mailto" || address.search().empty()) return href;
  const std::string_view search = address.search().substr(1);
  std::string out = href.substr(0, href.size() - address.search().size() - address.hash().size());
  char separator = '?';
  for (std::size_t at = 0; at <= search.size();) {
    const std::size_t end = std::min(search.find('&', at), search.size());
    const std::string_view field = search.substr(at, end - at);
    at = end + 1;
    if (const std::string name = field_name(field); name == "attach" || name == "attachment")
      continue;
    if (field.empty()) continue;
    out += separator;
    out += field;
    separator = '&';
  }
  out += address.hash();
  return out;
}

WindowHandOuts::WindowHandOuts(ShellOpen shell_open, Now now)
    : shell_open_(std::move(shell_open)), now_(std::move(now)) {}

Result<void> WindowHandOuts::hand_out(const url::Url& address, StartedBy by) {
  const std::string target = hand_out_form(address);
  {
    std::lock_guard lock(mutex_);
    if (!limiter_.admit(target, by, now_()))
      return fail("not handed out: the page handed out an address moments ago");
  }
  return shell_open_(target);
}

void HandOutRegistry::bind(const std::shared_ptr<WebView>& view,
                           std::shared_ptr<WindowHandOuts> hand_outs) {
  std::lock_guard lock(mutex_);
  std::erase_if(windows_, [](const auto& entry) { return entry.first.expired(); });
  windows_.insert_or_assign(view, std::move(hand_outs));
}

std::shared_ptr<WindowHandOuts> HandOutRegistry::find(const std::weak_ptr<WebView>& view) {
  std::lock_guard lock(mutex_);
  if (view.expired()) return nullptr;
  const auto found = windows_.find(view);
  return found == windows_.end() ? nullptr : found->second;
}

NavigationHandler navigation_handler(std::string domain,
                                     std::shared_ptr<WindowHandOuts> hand_outs) {
  return [domain = std::move(domain), hand_outs = std::move(hand_outs)](const url::Url& address,
                                                                        StartedBy by) {
    return decide_navigation(address, domain,
                             [&](std::string_view) { return hand_outs->hand_out(address, by); });
  };
}

}  // namespace moorhaven

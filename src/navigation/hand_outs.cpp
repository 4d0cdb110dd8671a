#include "navigation/hand_outs.hpp"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "core/ascii.hpp"
#include "navigation/navigation.hpp"

namespace moorhaven {

namespace {

// Decoding deeper than this is no address or field a member's mail program needs: only
// a page hiding something from the rules below nests escapes that far.
constexpr int k_decode_rounds = 8;

struct Decoded {
  std::string text;
  std::vector<std::size_t> from;  // where in the raw text each byte's escape (or byte) began
};

// `raw` percent-decoded as often as it decodes, as a mail program may read it, with where
// each byte came from; nothing when it still changes after k_decode_rounds.
std::optional<Decoded> decode_until_stable(std::string_view raw) {
  Decoded now{std::string(raw), {}};
  now.from.resize(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) now.from[i] = i;
  for (int round = 0; round <= k_decode_rounds; ++round) {
    Decoded next;
    for (std::size_t i = 0; i < now.text.size(); ++i) {
      const char c = now.text[i];
      if (c == '%' && i + 2 < now.text.size() && is_ascii_hex_digit(now.text[i + 1]) &&
          is_ascii_hex_digit(now.text[i + 2])) {
        next.text +=
            static_cast<char>(hex_value(now.text[i + 1]) * 16 + hex_value(now.text[i + 2]));
        next.from.push_back(now.from[i]);
        i += 2;
        continue;
      }
      next.text += c;
      next.from.push_back(now.from[i]);
    }
    if (next.text == now.text) return now;
    now = std::move(next);
  }
  return std::nullopt;
}

// The blanks a mail program may take away around a field name ('+' is a blank in a query).
std::string_view trim_blanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '+'; };
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  return text;
}

// The header fields a mail address may carry to compose a message; any other makes mail
// programs do more (attach or insert a file, pick an account).
bool composes(std::string_view name) {
  for (const std::string_view kept : {"to", "cc", "bcc", "subject", "body", "in-reply-to"})
    if (name == kept) return true;
  return false;
}

// Whether `field` (name=value, as written) goes to the mail program.
bool keeps_field(std::string_view field) {
  const std::size_t equals = field.find('=');
  const auto name = decode_until_stable(field.substr(0, equals));
  if (!name || !composes(to_ascii_lower(trim_blanks(name->text)))) return false;
  if (equals == std::string_view::npos) return true;
  // A value that decodes to "...&attach=..." is a field of its own to a program that
  // decodes first and splits after.
  const auto value = decode_until_stable(field.substr(equals + 1));
  if (!value) return false;
  const std::size_t separator = value->text.find_first_of("?&");
  return separator == std::string::npos || value->text.find('=', separator) == std::string::npos;
}

// How much of a mail address's address part goes: up to where it decodes to a '?' or
// '&', which would start fields of the page's choosing.
std::size_t address_part_length(std::string_view path) {
  const auto decoded = decode_until_stable(path);
  if (!decoded) return std::min(path.find('%'), path.size());
  const std::size_t cut = decoded->text.find_first_of("?&");
  return cut == std::string::npos ? path.size() : decoded->from[cut];
}

}  // namespace

bool HandOutLimiter::admit(std::string_view address, StartedBy by, Clock::time_point now) {
  if (by == StartedBy::page) {
    if (last_time_ && now - *last_time_ < k_repeat_interval && last_address_ == address)
      return false;
    if (!by_page_.admit(now)) return false;
  }
  last_address_ = std::string(address);
  last_time_ = now;
  return true;
}

std::string hand_out_form(const url::Url& address) {
  const std::string& href = address.href();
  if (address.scheme() != "mailto") return href;
  const std::string_view path = address.pathname();
  std::string out = href.substr(0, href.find(':') + 1);
  out += path.substr(0, address_part_length(path));
  if (!address.search().empty()) {
    const std::string_view search = address.search().substr(1);
    char separator = '?';
    for (std::size_t at = 0; at <= search.size();) {
      const std::size_t end = std::min(search.find('&', at), search.size());
      const std::string_view field = search.substr(at, end - at);
      at = end + 1;
      if (field.empty() || !keeps_field(field)) continue;
      out += separator;
      out += field;
      separator = '&';
    }
  }
  out += address.hash();
  return out;
}

WindowHandOuts::WindowHandOuts(ShellOpen shell_open, std::shared_ptr<Activation> activation,
                               Now now)
    : shell_open_(std::move(shell_open)),
      activation_(std::move(activation)),
      now_(std::move(now)) {}

Result<void> WindowHandOuts::hand_out(const url::Url& address, StartedBy by) {
  const std::string target = hand_out_form(address);
  {
    std::lock_guard lock(mutex_);
    const auto now = now_();
    if (!limiter_.admit(target, activation_->started_by(by, now), now))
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

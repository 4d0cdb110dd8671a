#pragma once
// What a page's notification may put on the member's desktop: its title and body as a
// notification service shows them, whatever the page wrote.
#include <cstddef>
#include <string>
#include <string_view>

namespace moorhaven {

// Longer texts are cut, on a character boundary, and end in an ellipsis: a title is one
// line, a body a short paragraph.
inline constexpr std::size_t k_notification_title_characters = 100;
inline constexpr std::size_t k_notification_body_characters = 300;

struct NotificationText {
  std::string title;
  std::string body;
};

// The title on one line and the body with its line breaks; without control characters
// or the invisible ones that reorder the text around them (a title that reads as another
// one); malformed UTF-8 as U+FFFD. `body_markup` says the service reads the body as
// markup: the page's text is then escaped, so that it shows as written and links or
// images in it reach nothing. (The title is always plain text to a service.)
NotificationText notification_text(std::string_view title, std::string_view body, bool body_markup);

}  // namespace moorhaven

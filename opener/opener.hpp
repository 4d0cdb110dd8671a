#pragma once
// The link-opening extension "opener": the click script and three commands that hand an
// address or a file to the system's default handler. The commands exist for the page
// that is granted them; this program grants none, so only the gate ever sees them.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "bridge/extension.hpp"
#include "core/result.hpp"
#include "core/shell_open.hpp"
#include "url/url.hpp"

namespace moorhaven {

namespace opener {
extern const std::string_view click_script;

// file:// URL of an absolute path in generic form ("/home/a b" or "C:/Users/x" or
// "//server/share/x"), percent-encoded so that the handler receives a path and nothing
// it could read as an option or a command.
std::string file_url(std::string_view generic_path);
}  // namespace opener

// Hands a page's address to the system for the web view that asked, within its window's
// limits.
using AddressHandOut =
    std::function<Result<void>(const url::Url& address, const std::weak_ptr<WebView>& caller)>;

// `shell_open` opens files and folders; `hand_out` gives addresses to the system.
Extension make_opener_extension(ShellOpen shell_open, AddressHandOut hand_out);

}  // namespace moorhaven

/*
 * Implements the opener extension: three page commands that check their arguments and pass an
 * address, file or folder to callbacks supplied at construction. The file_url helper builds file
 * URLs from parsed paths. Each command reads its arguments from the Invocation and rejects any
 * "with" argument. It then parses and checks the target, calls the callback and settles the call
 * once, with JSON null on success or the error text. The commands share no state beyond the two
 * callbacks, which make_opener_extension wraps in shared pointers that the command lambdas copy.
 */
#include "opener/opener.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "opener/paths.hpp"
#include "url/url.hpp"

namespace moorhaven {

namespace {

// The same schemes the navigation policy hands out: other schemes can name programs or
// protocol handlers that do far more than show an address.
constexpr std::array<std::string_view, 4> k_opened_schemes = {"http", "https", "mailto", "tel"};

// Letters, digits and "-._~/:" are copied as they are; every other byte is percent-encoded by
// file_url. Keeping ':' leaves a drive letter such as "C:" readable.
bool is_unreserved_in_path(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("-._~/:").find(c) != std::string_view::npos;
}

// Naming the program that opens a target is not something the shell hand-over offers;
// say so rather than open it with another program than the page asked for.
Result<void> refuse_named_program(const Invocation& invocation) {
  // An error comes back only when "with" is present with a non-string value; absent or null passes
  // as an empty optional.
  auto with = invocation.optional_arg<std::string>("with");
  if (!with) return std::unexpected(with.error());
  if (*with) return fail("opening with a named program is not supported");
  return {};
}

Result<opener::AbsolutePath> absolute_path(std::string_view text) {
  auto path = opener::parse_absolute_path(text, opener::k_native_path_style);
  // A relative path, or a Windows share with no part after the server, gives no AbsolutePath; the
  // error repeats the page's text.
  if (!path) return fail("not an absolute path: " + std::string(text));
  return std::move(*path);
}

// Turns a callback's Result into the call's single reply.
void finish(Invocation& invocation, const Result<void>& opened) {
  if (!opened) return invocation.reject(opened.error());
  invocation.resolve(nullptr);
}

// The order is: require "url", refuse "with", parse, check the scheme list, and only then hand the
// address out together with the calling web view.
void open_url(const AddressHandOut& hand_out, Invocation invocation) {
  auto text = invocation.arg<std::string>("url");
  if (!text) return invocation.reject(text.error());
  if (auto named = refuse_named_program(invocation); !named)
    return invocation.reject(named.error());
  auto address = url::parse(*text);
  if (!address) return invocation.reject(Error{"invalid url: " + *text});
  if (std::ranges::find(k_opened_schemes, address->scheme()) == k_opened_schemes.end()) {
    return invocation.reject(Error{"not allowed to open url " + address->href()});
  }
  finish(invocation, hand_out(*address, invocation.caller()));
}

void open_path(const ShellOpen& shell_open, Invocation invocation) {
  auto path = invocation.arg<std::string>("path");
  if (!path) return invocation.reject(path.error());
  if (auto named = refuse_named_program(invocation); !named)
    return invocation.reject(named.error());
  auto target = absolute_path(*path);
  if (!target) return invocation.reject(target.error());
  finish(invocation, shell_open(opener::file_url(target->generic())));
}

// Shows each item's folder; several items in one folder open it once.
void reveal_item_in_dir(const ShellOpen& shell_open, Invocation invocation) {
  // "paths" takes precedence; "path" becomes required only when "paths" is absent or null.
  auto paths = invocation.optional_arg<std::vector<std::string>>("paths");
  if (!paths) return invocation.reject(paths.error());
  if (!*paths) {
    auto path = invocation.arg<std::string>("path");
    if (!path) return invocation.reject(path.error());
    *paths = std::vector<std::string>{std::move(*path)};
  }
  std::vector<std::string> folders;
  for (const std::string& item : **paths) {
    auto path = absolute_path(item);
    if (!path) return invocation.reject(path.error());
    std::string folder = opener::file_url(path->parent().generic());
    if (std::ranges::find(folders, folder) == folders.end()) folders.push_back(std::move(folder));
  }
  // Every path is parsed before anything opens, so one bad path opens nothing; a failed open stops
  // the loop after earlier folders have already opened.
  for (const std::string& folder : folders) {
    if (auto opened = shell_open(folder); !opened) return invocation.reject(opened.error());
  }
  invocation.resolve(nullptr);
}

}  // namespace

std::string opener::file_url(std::string_view generic_path) {
  static constexpr char k_hex[] = "0123456789ABCDEF";
  // "//server/share" names its host; "/x" has an empty one, and "C:/x" needs it
  // written out.
  std::string out = generic_path.starts_with("//") ? "file:" : "file://";
  if (!generic_path.starts_with('/')) out += '/';
  for (char c : generic_path) {
    if (is_unreserved_in_path(c)) {
      out += c;
    } else {
      // The cast keeps bytes at or above 0x80 in 0..255, so both nibbles index the table; UTF-8
      // "é" (C3 A9) becomes "%C3%A9".
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += k_hex[byte >> 4];
      out += k_hex[byte & 0xf];
    }
  }
  return out;
}

Extension make_opener_extension(ShellOpen shell_open, AddressHandOut hand_out) {
  // Held as shared pointers to const, so the command lambdas copy cheaply and use the same
  // callback.
  auto shared = std::make_shared<const ShellOpen>(std::move(shell_open));
  auto addresses = std::make_shared<const AddressHandOut>(std::move(hand_out));
  Extension extension;
  extension.name = "opener";
  extension.init_script = std::string(opener::click_script);
  extension.commands.emplace(
      "open_url", [addresses](Invocation call) { open_url(*addresses, std::move(call)); });
  extension.commands.emplace("open_path",
                             [shared](Invocation call) { open_path(*shared, std::move(call)); });
  extension.commands.emplace("reveal_item_in_dir", [shared](Invocation call) {
    reveal_item_in_dir(*shared, std::move(call));
  });
  return extension;
}

}  // namespace moorhaven

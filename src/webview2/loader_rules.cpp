/*
 * Implements the runtime search's text rules over wide strings. parse_number reads the plain
 * decimal fields of both version parts and channel-list entries. A version is judged by the
 * folder's last path component and compared with the minimum element by element. The channel order
 * keeps the entries of k_channels that the list names, then may reverse them.
 */
#include "webview2/loader_rules.hpp"

#include <algorithm>

namespace moorhaven::webview2 {
namespace {

bool is_separator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

std::wstring_view trim(std::wstring_view text) {
  while (!text.empty() && text.front() == L' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == L' ') text.remove_suffix(1);
  return text;
}

// Ten digits is the most a 32-bit value takes; summing in 64 bits lets 4294967296 fail the range
// check instead of wrapping.
std::optional<std::uint32_t> parse_number(std::wstring_view digits) {
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (wchar_t c : digits) {
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - L'0');
  }
  if (value > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// Only "1" after trimming spaces counts, so "01" or "true" do not, and an absent value keeps the
// most stable channel first.
bool least_stable_first(const std::optional<std::wstring>& value) {
  return value && trim(*value) == L"1";
}

}  // namespace

const ChannelInfo& channel_info(Channel channel) {
  return k_channels[static_cast<std::size_t>(channel)];
}

std::optional<RuntimeVersion> parse_runtime_version(std::wstring_view text) {
  RuntimeVersion version{};
  for (std::size_t i = 0; i < version.size(); ++i) {
    // The first three parts must end at a dot and the last takes the rest, so "1.2.3" and
    // "1.2.3.4.5" both fail.
    const std::size_t dot = i + 1 < version.size() ? text.find(L'.') : std::wstring_view::npos;
    if (i + 1 < version.size() && dot == std::wstring_view::npos) return std::nullopt;
    const auto number = parse_number(text.substr(0, dot));
    if (!number) return std::nullopt;
    version[i] = *number;
    text = dot == std::wstring_view::npos ? std::wstring_view{} : text.substr(dot + 1);
  }
  return version;
}

std::optional<RuntimeVersion> usable_runtime_version(std::wstring_view version_folder) {
  const auto name_start =
      std::find_if(version_folder.rbegin(), version_folder.rend(), is_separator);
  // rend() minus the reverse iterator is the index just past the last separator, or 0 when there
  // is none: "C:\rt\131.0.2903.146" yields "131.0.2903.146", and a trailing separator yields "",
  // which fails to parse.
  const auto version =
      parse_runtime_version(version_folder.substr(version_folder.rend() - name_start));
  if (!version || *version < k_minimum_runtime_version) return std::nullopt;
  return version;
}

std::vector<Channel> channel_search_order(const ChannelOverrides& overrides) {
  std::array<bool, k_channels.size()> wanted{};
  bool any = false;
  if (overrides.release_channels) {
    std::wstring_view list = *overrides.release_channels;
    while (!list.empty()) {
      const std::size_t comma = list.find(L',');
      const auto number = parse_number(trim(list.substr(0, comma)));
      // Entries that are not numbers or lie past the last channel are skipped; " 2" is trimmed and
      // marks dev, and repeats change nothing.
      if (number && *number < wanted.size()) any = wanted[*number] = true;
      list = comma == std::wstring_view::npos ? std::wstring_view{} : list.substr(comma + 1);
    }
  }
  std::vector<Channel> order;
  // Following k_channels keeps the default order whatever the list's order, so "2,0" gives stable
  // then dev.
  for (const ChannelInfo& info : k_channels) {
    if (!any || wanted[static_cast<std::size_t>(info.channel)]) order.push_back(info.channel);
  }
  if (least_stable_first(overrides.release_channel_preference) ||
      least_stable_first(overrides.channel_search_kind)) {
    std::reverse(order.begin(), order.end());
  }
  return order;
}

// Trailing separators are dropped down to one character, so "\" stays the root; a relative "rt"
// beside "C:\App" becomes "C:\App\rt".
std::wstring resolve_browser_folder(std::wstring_view folder, std::wstring_view executable_folder) {
  while (folder.size() > 1 && is_separator(folder.back())) folder.remove_suffix(1);
  // "C:\...", "\\server\share\..." and "\..." do not depend on the executable's place.
  const bool absolute = (!folder.empty() && is_separator(folder.front())) ||
                        (folder.size() >= 2 && folder[1] == L':');
  if (absolute) return std::wstring(folder);
  std::wstring path(executable_folder);
  if (!path.empty() && !is_separator(path.back())) path += L'\\';
  return path.append(folder);
}

}  // namespace moorhaven::webview2

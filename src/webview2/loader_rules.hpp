#pragma once
// The runtime search's rules over plain text, kept free of Windows headers so that they
// are checked natively: which release channels are searched and in which order, which
// version folders qualify, and where a browser folder given by the user points.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace moorhaven::webview2 {

enum class Channel { stable, beta, dev, canary };

struct ChannelInfo {
  Channel channel;
  // The key of the channel's install record under EdgeUpdate\ClientState.
  const wchar_t* guid;
  // Appended to the version text of a runtime from this channel.
  const wchar_t* suffix;
};

// Most stable first: the default search order.
inline constexpr std::array<ChannelInfo, 4> k_channels{{
    {Channel::stable, L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}", L""},
    {Channel::beta, L"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}", L" beta"},
    {Channel::dev, L"{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}", L" dev"},
    {Channel::canary, L"{65C35B14-6C1D-4122-AC46-7148CC9D6497}", L" canary"},
}};

const ChannelInfo& channel_info(Channel channel);

using RuntimeVersion = std::array<std::uint32_t, 4>;

// Older runtimes lack the creation entry point's current form.
inline constexpr RuntimeVersion k_minimum_runtime_version{86, 0, 616, 0};

// "major.minor.build.patch", four decimal numbers and nothing else.
std::optional<RuntimeVersion> parse_runtime_version(std::wstring_view text);

// An installed runtime's version is the name of its folder. A folder written with a
// trailing separator has no usable name, and neither has one older than the minimum.
std::optional<RuntimeVersion> usable_runtime_version(std::wstring_view version_folder);

// The user's overrides of the channel search, as the environment or a policy gives them
// (absent when unset).
struct ChannelOverrides {
  std::optional<std::wstring> release_channel_preference;  // "1": least stable first
  std::optional<std::wstring> channel_search_kind;         // "1": least stable first
  std::optional<std::wstring> release_channels;            // e.g. "0,2": Stable and Dev only
};

// The channels to search, in order. A channel list with no valid entry restricts nothing.
std::vector<Channel> channel_search_order(const ChannelOverrides& overrides);

// A browser folder given by the user: used as it is when absolute, otherwise taken
// relative to the executable's folder; trailing separators are dropped.
std::wstring resolve_browser_folder(std::wstring_view folder, std::wstring_view executable_folder);

}  // namespace moorhaven::webview2

#pragma once
// The files of downloads (download_files.cpp).
#include <filesystem>
#include <optional>
#include <string>

namespace moorhaven::webkitgtk {

// The member's download folder (XDG_DOWNLOAD_DIR), else ~/Downloads.
std::filesystem::path download_folder();
// Creates the first free name of `name` in `folder`, shortened to what its file system
// takes; else says `why` not.
std::optional<std::filesystem::path> reserve(const std::filesystem::path& folder,
                                             const std::string& name, std::string& why);
// Removes what a download to `destination` that did not finish had written.
void remove_partial(const std::filesystem::path& destination);
// Shows the file selected in the file manager, or at least its folder.
void show_in_folder(const std::filesystem::path& file);

}  // namespace moorhaven::webkitgtk

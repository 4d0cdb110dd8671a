#pragma once
// Names of downloaded files in the download folder.
#include <cstddef>
#include <string>
#include <string_view>

namespace moorhaven {

// The name a download is saved under, from the name the server or page suggests: no
// folder part, no control characters, not hidden, never empty ("download").
std::string download_file_name(std::string_view suggested);

// The `n`th name to try when `name` is taken: n = 0 is the name itself, then
// "report (1).pdf", "report (2).pdf", ... (before the whole of ".tar.gz" and the like).
// A name longer than the file system's `max_bytes` is shortened before its number and
// ending, on a character boundary.
std::string numbered_file_name(std::string_view name, unsigned n, std::size_t max_bytes = 255);

}  // namespace moorhaven

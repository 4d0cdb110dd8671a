#pragma once
// The site this client shows: a small JSON record built into the executable.
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "url/url.hpp"

namespace moorhaven {

struct SiteRecord {
  std::string name;    // the main window's title, unchanged
  url::Url url;        // the start address, in the parser's serialised form
  std::string domain;  // decides which addresses stay in the window, unchanged
};

// Reads a record's text. The error is the start-up diagnostic, checked in a fixed
// order: the JSON itself (UTF-8 only), then "url", "domain", "name". The build runs
// the same function over the record (cmake/site_record_check), so a faulty record
// never becomes a client.
Result<SiteRecord> parse_site_record(std::string_view text);

// What the build says about a record that loads but is probably not what its writer
// meant: members named more than once.
std::vector<std::string> site_record_warnings(std::string_view text);

// The text for a one-line diagnostic: control characters become <U+XXXX> and bytes
// that are not UTF-8 <0xXX>, so nothing from a record or a path can steer a terminal
// or break the line.
std::string printable(std::string_view text);

namespace builtin {
// Defined in each client executable from the record it was built with.
extern const std::string_view site_record_text;
}  // namespace builtin

}  // namespace moorhaven

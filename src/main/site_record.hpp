#pragma once
// The site this client shows: a small JSON record built into the executable.
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "url/url.hpp"

namespace moorhaven {

struct SiteRecord {
  std::string name;    // the main window's title, unchanged
  url::Url url;        // the start address, in the parser's serialised form
  std::string domain;  // decides which addresses stay in the window, unchanged
};

// Reads a record's text. The error is the start-up diagnostic, checked in a fixed
// order: the JSON itself, then "url", "domain", "name".
Result<SiteRecord> parse_site_record(std::string_view text);

// Reads the record built into this executable; a faulty record is a fatal stop.
SiteRecord load_site_record();

namespace builtin {
// Defined in each client executable from the record it was built with.
extern const std::string_view site_record_text;
}  // namespace builtin

}  // namespace moorhaven

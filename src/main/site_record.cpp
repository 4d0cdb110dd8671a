#include "main/site_record.hpp"

#include <nlohmann/json.hpp>

#include "main/fatal.hpp"

namespace moorhaven {

namespace {

const std::string* string_member(const nlohmann::json& record, const char* key) {
  if (!record.is_object()) return nullptr;
  auto member = record.find(key);
  if (member == record.end() || !member->is_string()) return nullptr;
  return member->get_ptr<const std::string*>();
}

}  // namespace

Result<SiteRecord> parse_site_record(std::string_view text) {
  nlohmann::json record;
  try {
    record = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& error) {
    // The reader's description already carries the line and column.
    return fail(std::string("app.json: ") + error.what());
  }

  const std::string* url_text = string_member(record, "url");
  if (url_text == nullptr) return fail("url");
  auto url = url::parse(*url_text);
  if (!url) return fail("url: " + std::string(url.error().kind));

  const std::string* domain = string_member(record, "domain");
  if (domain == nullptr) return fail("domain");
  const std::string* name = string_member(record, "name");
  if (name == nullptr) return fail("name");

  return SiteRecord{*name, std::move(*url), *domain};
}

SiteRecord load_site_record() {
  auto record = parse_site_record(builtin::site_record_text);
  if (!record) fatal_stop(record.error().message);
  return std::move(*record);
}

}  // namespace moorhaven

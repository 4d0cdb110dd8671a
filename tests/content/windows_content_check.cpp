// Runs under Wine against the Windows build: its table stores the page as it is, and
// the handler answers the engine's http form of the local origin with the same bytes.
#include <cstdio>
#include <string>
#include <string_view>

#include "context/content_server.hpp"

namespace {

int failures = 0;

void expect(bool condition, const char* what) {
  if (!condition) {
    std::printf("FAILED: %s\n", what);
    ++failures;
  }
}

std::string header(const moorhaven::SchemeResponse& response, std::string_view name) {
  for (const auto& [key, value] : response.headers) {
    if (key == name) return value;
  }
  return "<absent>";
}

}  // namespace

int main() {
  constexpr std::string_view page =
      "<!doctype html><meta charset=\"utf-8\"><title>Loading</title>\n";
  const moorhaven::ContentTable table = moorhaven::builtin_content_table();
  expect(table.size() == 1, "one entry");
  expect(table.stored("/index.html") == page, "the page is stored as it is");
  expect(table.get("/index.html") == std::string(page), "a lookup returns the page");

  const struct {
    const char* url;
    const char* type;
  } cases[] = {
      {"hostapp://localhost/", "text/html"},
      {"hostapp://localhost/style.css?v=1", "text/css"},
      {"hostapp://localhost/logo.png", "text/html"},
  };
  for (const auto& c : cases) {
    auto response = moorhaven::serve_local_request(table, c.url, "https://moorhaven.example");
    expect(response.status == 200, c.url);
    expect(response.body == page, c.url);
    expect(header(response, "Content-Type") == c.type, c.url);
    expect(header(response, "Access-Control-Allow-Origin") == "https://moorhaven.example", c.url);
  }
  std::printf("%s\n", failures == 0 ? "content table: ok" : "content table: FAILED");
  return failures == 0 ? 0 : 1;
}

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "context/content_server.hpp"
#include "context/sniff.hpp"

namespace moorhaven {
namespace {

using namespace std::string_literals;

std::string at(std::size_t offset, std::string_view bytes) {
  return std::string(offset, '\x01') + std::string(bytes);
}

TEST(SniffContentType, RecognisesSignaturesAndHtmlText) {
  const struct {
    std::string bytes;
    std::optional<std::string_view> type;
  } cases[] = {
      {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, "image/png"},
      {"GIF89a\x01\0"s, "image/gif"},
      {"GIF87a"s, "image/gif"},
      {"GIF8"s, std::nullopt},  // too short to tell
      {"%PDF-1.7\n"s, "application/pdf"},
      {"\0\0\1\0\1\0"s, "image/vnd.microsoft.icon"},
      {"RIFF\x24\0\0\0WEBPVP8 "s, "image/webp"},
      {"RIFF\x24\0\0\0WAVEfmt "s, "audio/x-wav"},
      {"PK\x03\x04"s + std::string(26, '\0') + "mimetypeapplication/epub+zip",
       "application/epub+zip"},
      {"PK\x03\x04"s + std::string(26, '\0') + "[Content_Types].xml" + "word/document.xml",
       "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      {"PK\x03\x04"s + std::string(40, '\0'), "application/zip"},
      {"\x1a\x45\xdf\xa3\x9f\x42\x82\x84webm"s, "video/webm"},
      {"\x1a\x45\xdf\xa3\x9f\x42\x82\x88matroska"s, "video/x-matroska"},
      {at(257, "ustar\0"s), "application/x-tar"},
      {"\0\0\0 ftypisom"s, "video/mp4"},
      {"\177ELF\2\1"s, "application/x-executable"},
      {"\3757zXZ\0\0"s, "application/x-xz"},
      {"\0asm\1\0\0\0"s, "application/wasm"},
      // HTML: leading whitespace skipped, case ignored, a space or ">" must follow.
      {" \t\r\n<!DOCTYPE html>", "text/html"},
      {"<!doctype html><title>x</title>", "text/html"},
      {"<!-- note -->", "text/html"},
      {"<!--note-->", std::nullopt},
      {"<p>hello", "text/html"},
      {"<BODY class=x>", "text/html"},
      {"<html", std::nullopt},  // nothing after the tag name
      {"<bold>", std::nullopt},
      {"\f<p>", std::nullopt},  // only spaces, tabs and line ends are skipped
      {"  <?xml version=\"1.0\"?><a/>", "text/xml"},
      {"#!/bin/sh\necho hi\n", "text/x-shellscript"},
      {"just some text", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(sniff_content_type(c.bytes), c.type) << c.bytes;
}

TEST(ContentTypeFor, TrustsTextExtensionsThenSniffsThenFallsBack) {
  const std::string png = "\x89PNG\r\n\x1a\n"s;
  const struct {
    const char* name;
    std::string content;
    const char* type;
  } cases[] = {
      {"data.json", png, "application/json"},  // trusted: the content is not looked at
      {"a.CSV", png, "text/csv"},
      {"picture", png, "image/png"},
      {"picture.ico", png, "image/png"},  // not trusted: the signature wins
      {"notes", "plain words", "text/html"},
      {"blob.bin", "plain words", "application/octet-stream"},
      {"icon.ico", "plain words", "image/vnd.microsoft.icon"},
      {"clip.mp4", "plain words", "video/mp4"},
      {"letter.rtf", "plain words", "application/rtf"},
      {"archive.tar.gz", "plain words", "text/html"},
      {"script.sh", "#!/bin/bash\n", "text/x-shellscript"},
  };
  for (const auto& c : cases) EXPECT_EQ(content_type_for(c.name, c.content), c.type) << c.name;
}

}  // namespace
}  // namespace moorhaven

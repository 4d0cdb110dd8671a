/*
 * Tests sniff_content_type and content_type_for. sniff_content_type names a type from leading
 * bytes: signatures at fixed offsets, searches within a bounded window, and a few text forms such
 * as HTML, XML and a shebang line. content_type_for weighs a file name's extension against
 * sniffing. The helpers at and placed build samples with pieces at exact offsets. Their gaps are
 * 0x01, not zero, since a zero-filled gap could complete signatures that contain zero bytes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "context/content_server.hpp"
#include "context/sniff.hpp"

namespace moorhaven {
namespace {

using namespace std::string_literals;

// at(257, ...) puts 257 filler bytes before the piece, which is where the tar case expects its
// magic.
std::string at(std::size_t offset, std::string_view bytes) {
  return std::string(offset, '\x01') + std::string(bytes);
}

// "GIF8" is too short to tell, and "<html" fails because no space or ">" follows the tag name. A
// ZIP container is refined by the names inside it, falling back to application/zip. The EBML cases
// are told apart by the doc type that follows the header.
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
  // The bytes are streamed so a failing case can be read.
  for (const auto& c : cases) EXPECT_EQ(sniff_content_type(c.bytes), c.type) << c.bytes;
}

// Bytes of filler with each piece written at its offset.
std::string placed(std::initializer_list<std::pair<std::size_t, std::string>> pieces) {
  std::string bytes;
  for (const auto& [offset, piece] : pieces) {
    // The new size is offset + piece.size(), so the piece's last byte is the sample's last byte
    // and nothing pads past it.
    if (bytes.size() < offset + piece.size()) bytes.resize(offset + piece.size(), '\x01');
    bytes.replace(offset, piece.size(), piece);
  }
  return bytes;
}

// Every format the table knows, from the fewest bytes that show it: each piece at its
// exact offset, so an offset or a length off by one is seen.
TEST(SniffContentType, EachFormatFromItsSmallestSample) {
  // Some formats share a prefix, and the more specific one must win: CR2 over TIFF, Opus over Ogg,
  // WebM over Matroska, a Debian package over a plain ar archive, EPUB over ZIP. The window cases
  // mark the edges: a name at 8191 is found and one at 8192 is not, and a WebM tag at 63 is found
  // and one at 64 is not. The ISO case needs a 32774-byte sample.
  const struct {
    std::string_view type;
    std::initializer_list<std::pair<std::size_t, std::string>> pieces;
  } cases[] = {
      {"application/wasm", {{0, "\0asm"s}}},
      {"application/x-executable", {{0, "\177ELF"s}}},
      {"application/vnd.microsoft.portable-executable", {{0, "MZ"s}}},
      {"application/x-mach-binary", {{0, "\xfe\xed\xfa\xce"s}}},
      {"application/x-mach-binary", {{0, "\xfe\xed\xfa\xcf"s}}},
      {"application/x-mach-binary", {{0, "\xce\xfa\xed\xfe"s}}},
      {"application/x-mach-binary", {{0, "\xcf\xfa\xed\xfe"s}}},
      {"application/java-vm", {{0, "\xca\xfe\xba\xbe"s}}},
      {"application/vnd.android.dex", {{0, "dex\n"s}, {7, "\x00"s}}},
      {"application/vnd.android.dey", {{0, "dey\n"s}, {7, "\x00"s}}},
      {"application/x-x509-ca-cert", {{0, "\x30\x82"s}, {4, "\x30\x82"s}}},
      {"application/x-ms-shortcut", {{0, "L\x00\x00\x00\x01\x14\x02\x00"s}}},
      {"application/epub+zip", {{0, "PK\x03\x04"s}, {30, "mimetypeapplication/epub+zip"s}}},
      {"application/x-mobipocket-ebook", {{60, "BOOKMOBI"s}}},
      {"image/jpeg", {{0, "\xff\xd8\xff"s}}},
      {"image/jp2", {{0, "\x00\x00\x00\x0cjP  \r\n\x87\n"s}}},
      {"image/png", {{0, "\x89PNG\r\n\x1a\n"s}}},
      {"image/gif", {{0, "GIF87a"s}}},
      {"image/gif", {{0, "GIF89a"s}}},
      {"image/webp", {{0, "RIFF"s}, {8, "WEBP"s}}},
      {"image/x-canon-cr2", {{0, "II*\x00"s}, {8, "CR"s}}},
      {"image/x-canon-cr2", {{0, "MM\x00*"s}, {8, "CR"s}}},
      {"image/tiff", {{0, "II*\x00"s}}},
      {"image/tiff", {{0, "MM\x00*"s}}},
      {"image/bmp", {{0, "BM"s}}},
      {"image/vnd.ms-photo", {{0, "II\xbc"s}}},
      {"image/vnd.adobe.photoshop", {{0, "8BPS"s}}},
      {"image/vnd.microsoft.icon", {{0, "\x00\x00\x01\x00"s}}},
      {"image/x-icns", {{0, "icns"s}}},
      {"image/avif", {{4, "ftypavif"s}}},
      {"image/heic", {{4, "ftypheic"s}}},
      {"image/heic", {{4, "ftypheix"s}}},
      {"image/heif", {{4, "ftypmif1"s}}},
      {"image/jxl", {{0, "\xff\x0a"s}}},
      {"image/jxl", {{0, "\x00\x00\x00\x0cJXL \r\n\x87\n"s}}},
      {"image/openraster", {{0, "PK\x03\x04"s}, {30, "mimetypeimage/openraster"s}}},
      {"image/x-xcf", {{0, "gimp xcf "s}}},
      {"video/x-m4v", {{4, "ftypM4V"s}}},
      {"video/quicktime", {{4, "ftypqt  "s}}},
      {"video/3gpp", {{4, "ftyp3gp"s}}},
      {"video/mp4", {{4, "ftypisom"s}}},
      {"video/mp4", {{4, "ftypiso2"s}}},
      {"video/mp4", {{4, "ftypmp41"s}}},
      {"video/mp4", {{4, "ftypmp42"s}}},
      {"video/mp4", {{4, "ftypavc1"s}}},
      {"video/mp4", {{4, "ftypdash"s}}},
      {"video/webm", {{0, "\x1a\x45\xdf\xa3"s}, {4, "webm"s}}},
      {"video/x-matroska", {{0, "\x1a\x45\xdf\xa3"s}}},
      {"video/x-msvideo", {{0, "RIFF"s}, {8, "AVI "s}}},
      {"video/x-ms-wmv", {{0, "\x30\x26\xb2\x75\x8e\x66\xcf\x11"s}}},
      {"video/mpeg", {{0, "\x00\x00\x01\xba"s}}},
      {"video/mpeg", {{0, "\x00\x00\x01\xb3"s}}},
      {"video/x-flv", {{0, "FLV\x01"s}}},
      {"audio/midi", {{0, "MThd"s}}},
      {"audio/mpeg", {{0, "ID3"s}}},
      {"audio/mpeg", {{0, "\xff\xfb"s}}},
      {"audio/mpeg", {{0, "\xff\xf3"s}}},
      {"audio/mpeg", {{0, "\xff\xf2"s}}},
      {"audio/mp4", {{4, "ftypM4A "s}}},
      {"audio/opus", {{0, "OggS"s}, {28, "OpusHead"s}}},
      {"audio/ogg", {{0, "OggS"s}}},
      {"audio/x-flac", {{0, "fLaC"s}}},
      {"audio/x-wav", {{0, "RIFF"s}, {8, "WAVE"s}}},
      {"audio/amr", {{0, "#!AMR\n"s}}},
      {"audio/aac", {{0, "\xff\xf1"s}}},
      {"audio/aac", {{0, "\xff\xf9"s}}},
      {"audio/x-aiff", {{0, "FORM"s}, {8, "AIFF"s}}},
      {"audio/x-dsf", {{0, "DSD "s}}},
      {"audio/x-ape", {{0, "MAC "s}}},
      {"font/woff", {{0, "wOFF"s}}},
      {"font/woff2", {{0, "wOF2"s}}},
      {"font/ttf", {{0, "\x00\x01\x00\x00\x00"s}}},
      {"font/otf", {{0, "OTTO"s}}},
      {"font/collection", {{0, "ttcf"s}}},
      {"application/vnd.ms-fontobject", {{34, "LP"s}, {8, "\x02\x00\x01"s}}},
      {"application/vnd.openxmlformats-officedocument.wordprocessingml.document",
       {{0, "PK\x03\x04"s}, {30, "word/"s}}},
      {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
       {{0, "PK\x03\x04"s}, {30, "xl/"s}}},
      {"application/vnd.openxmlformats-officedocument.presentationml.presentation",
       {{0, "PK\x03\x04"s}, {30, "ppt/"s}}},
      {"application/vnd.oasis.opendocument.text",
       {{0, "PK\x03\x04"s}, {30, "mimetypeapplication/vnd.oasis.opendocument.text"s}}},
      {"application/vnd.oasis.opendocument.spreadsheet",
       {{0, "PK\x03\x04"s}, {30, "mimetypeapplication/vnd.oasis.opendocument.spreadsheet"s}}},
      {"application/vnd.oasis.opendocument.presentation",
       {{0, "PK\x03\x04"s}, {30, "mimetypeapplication/vnd.oasis.opendocument.presentation"s}}},
      {"application/x-ole-storage", {{0, "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"s}}},
      {"application/rtf", {{0, "{\\rtf"s}}},
      {"application/zip", {{0, "PK\x03\x04"s}}},
      {"application/zip", {{0, "PK\x05\x06"s}}},
      {"application/zip", {{0, "PK\x07\x08"s}}},
      {"application/x-tar", {{257, "ustar"s}}},
      {"application/vnd.rar", {{0, "Rar!\x1a\x07"s}}},
      {"application/gzip", {{0, "\x1f\x8b\x08"s}}},
      {"application/x-bzip2", {{0, "BZh"s}}},
      {"application/x-7z-compressed", {{0, "7z\xbc\xaf\x27\x1c"s}}},
      {"application/x-xz", {{0, "\3757zXZ\x00"s}}},
      {"application/zstd", {{0, "\x28\xb5\x2f\xfd"s}}},
      {"application/x-lz4", {{0, "\x04\x22\x4d\x18"s}}},
      {"application/x-lzip", {{0, "LZIP"s}}},
      {"application/x-compress", {{0, "\x1f\x9d"s}}},
      {"application/x-compress", {{0, "\x1f\xa0"s}}},
      {"application/vnd.ms-cab-compressed", {{0, "MSCF"s}}},
      {"application/vnd.debian.binary-package", {{0, "!<arch>\ndebian-binary"s}}},
      {"application/x-unix-archive", {{0, "!<arch>\n"s}}},
      {"application/x-rpm", {{0, "\xed\xab\xee\xdb"s}}},
      {"application/x-cpio", {{0, "070707"s}}},
      {"application/x-cpio", {{0, "070701"s}}},
      {"application/x-cpio", {{0, "070702"s}}},
      {"application/x-cpio", {{0, "\xc7\x71"s}}},
      {"application/x-iso9660-image", {{32769, "CD001"s}}},
      {"application/pdf", {{0, "%PDF-"s}}},
      {"application/postscript", {{0, "%!"s}}},
      {"application/x-shockwave-flash", {{0, "FWS"s}}},
      {"application/x-shockwave-flash", {{0, "CWS"s}}},
      {"application/x-shockwave-flash", {{0, "ZWS"s}}},
      {"application/vnd.sqlite3", {{0, "SQLite format 3\x00"s}}},
      {"application/x-nintendo-nes-rom", {{0, "NES\x1a"s}}},
      {"application/x-google-chrome-extension", {{0, "Cr24"s}}},
      {"application/dicom", {{128, "DICM"s}}},
      {"application/x-hdf5", {{0, "\x89HDF\r\n\x1a\n"s}}},
      {"application/vnd.apache.parquet", {{0, "PAR1"s}}},
      // A search window: the last place it may start, and one byte past it.
      {"application/vnd.openxmlformats-officedocument.wordprocessingml.document",
       {{0, "PK\x03\x04"s}, {8191, "word/"s}}},
      {"application/zip", {{0, "PK\x03\x04"s}, {8192, "word/"s}}},
      {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
       {{0, "PK\x03\x04"s}, {8191, "xl/"s}}},
      {"application/zip", {{0, "PK\x03\x04"s}, {8192, "xl/"s}}},
      {"application/vnd.openxmlformats-officedocument.presentationml.presentation",
       {{0, "PK\x03\x04"s}, {8191, "ppt/"s}}},
      {"application/zip", {{0, "PK\x03\x04"s}, {8192, "ppt/"s}}},
      {"video/webm", {{0, "\x1a\x45\xdf\xa3"s}, {63, "webm"s}}},
      {"video/x-matroska", {{0, "\x1a\x45\xdf\xa3"s}, {64, "webm"s}}},
      // Shorter than where the second piece would be.
      {"application/zip", {{0, "PK\x03\x04"s}}},
      {"image/tiff", {{0, "II*\x00"s}, {8, "C"s}}},
  };
  for (const auto& c : cases) {
    const std::string bytes = placed(c.pieces);
    // The type and the sample length are streamed so an offset error shows which sample failed.
    EXPECT_EQ(sniff_content_type(bytes), c.type) << c.type << " from " << bytes.size() << " bytes";
  }
}

// An extension that names a text type (json, csv) is trusted without looking at the content, and
// extensions match without case. Otherwise a recognised signature wins, even over ".ico". With no
// signature, a known extension supplies the type (bin, ico, mp4, rtf). A file with no extension,
// or one ending in ".gz" here, falls back to text/html.
TEST(ContentTypeFor, TrustsTextExtensionsThenSniffsThenFallsBack) {
  // The PNG signature alone, used as content that only sniffing would recognise.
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
  // The name is streamed so a failing case can be identified.
  for (const auto& c : cases) EXPECT_EQ(content_type_for(c.name, c.content), c.type) << c.name;
}

}  // namespace
}  // namespace moorhaven

/*
 * Identifies a content type from the leading bytes of a buffer. sniff_content_type walks
 * k_signatures in order, testing each row through matches, which checks a fixed Pattern at its
 * offset and, when the row has one, a second Pattern at a fixed offset or anywhere in a bounded
 * window. Only when no row matches do the text checks run: HTML, then XML, then shell scripts.
 * Every returned type is a string literal, so the view stays valid after the call.
 */
#include "context/sniff.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/ascii.hpp"

namespace moorhaven {
namespace {

using namespace std::string_view_literals;

// `bytes` at `offset`; or, with a search window, anywhere that starts in
// [offset, search_end).
struct Pattern {
  // Byte position where `bytes` must begin; std::uint16_t caps it at 65535, enough for every
  // offset in the table.
  std::uint16_t offset = 0;
  // Compared byte for byte with no case folding; the sv suffix keeps embedded zero bytes in the
  // length.
  std::string_view bytes;
};

// One table row: `type` is the answer when `first` matches and, if `second` has bytes, `second`
// matches as well.
struct Signature {
  std::string_view type;
  Pattern first;
  // Left value-initialised, its `bytes` is empty and matches skips the second test, so a
  // one-pattern row needs only a type and `first`.
  Pattern second{};
  std::uint16_t search_end = 0;  // non-zero: look for `second` in a window
};

// Checked in this order, the first match wins, so formats built on another format
// (EPUB and office files on ZIP, WebP and WAV on RIFF, WebM on Matroska) come before
// it. A byte followed by a hex digit is written in octal, which stops after three digits.
constexpr Signature k_signatures[] = {
    // Executables and other binary formats.
    {"application/wasm", {0, "\0asm"sv}},
    {"application/x-executable", {0, "\177ELF"sv}},
    {"application/vnd.microsoft.portable-executable", {0, "MZ"sv}},
    {"application/x-mach-binary", {0, "\xfe\xed\xfa\xce"sv}},
    {"application/x-mach-binary", {0, "\xfe\xed\xfa\xcf"sv}},
    {"application/x-mach-binary", {0, "\xce\xfa\xed\xfe"sv}},
    {"application/x-mach-binary", {0, "\xcf\xfa\xed\xfe"sv}},
    {"application/java-vm", {0, "\xca\xfe\xba\xbe"sv}},
    {"application/vnd.android.dex", {0, "dex\n"sv}, {7, "\x00"sv}},
    {"application/vnd.android.dey", {0, "dey\n"sv}, {7, "\x00"sv}},
    {"application/x-x509-ca-cert", {0, "\x30\x82"sv}, {4, "\x30\x82"sv}},
    {"application/x-ms-shortcut", {0, "L\x00\x00\x00\x01\x14\x02\x00"sv}},
    // E-books.
    {"application/epub+zip", {0, "PK\x03\x04"sv}, {30, "mimetypeapplication/epub+zip"sv}},
    {"application/x-mobipocket-ebook", {60, "BOOKMOBI"sv}},
    // Images.
    {"image/jpeg", {0, "\xff\xd8\xff"sv}},
    {"image/jp2", {0, "\x00\x00\x00\x0cjP  \r\n\x87\n"sv}},
    {"image/png", {0, "\x89PNG\r\n\x1a\n"sv}},
    {"image/gif", {0, "GIF87a"sv}},
    {"image/gif", {0, "GIF89a"sv}},
    {"image/webp", {0, "RIFF"sv}, {8, "WEBP"sv}},
    {"image/x-canon-cr2", {0, "II*\x00"sv}, {8, "CR"sv}},
    {"image/x-canon-cr2", {0, "MM\x00*"sv}, {8, "CR"sv}},
    {"image/tiff", {0, "II*\x00"sv}},
    {"image/tiff", {0, "MM\x00*"sv}},
    {"image/bmp", {0, "BM"sv}},
    {"image/vnd.ms-photo", {0, "II\xbc"sv}},
    {"image/vnd.adobe.photoshop", {0, "8BPS"sv}},
    {"image/vnd.microsoft.icon", {0, "\x00\x00\x01\x00"sv}},
    {"image/x-icns", {0, "icns"sv}},
    {"image/avif", {4, "ftypavif"sv}},
    {"image/heic", {4, "ftypheic"sv}},
    {"image/heic", {4, "ftypheix"sv}},
    {"image/heif", {4, "ftypmif1"sv}},
    {"image/jxl", {0, "\xff\x0a"sv}},
    {"image/jxl", {0, "\x00\x00\x00\x0cJXL \r\n\x87\n"sv}},
    {"image/openraster", {0, "PK\x03\x04"sv}, {30, "mimetypeimage/openraster"sv}},
    {"image/x-xcf", {0, "gimp xcf "sv}},
    // Video.
    {"video/x-m4v", {4, "ftypM4V"sv}},
    {"video/quicktime", {4, "ftypqt  "sv}},
    {"video/3gpp", {4, "ftyp3gp"sv}},
    {"video/mp4", {4, "ftypisom"sv}},
    {"video/mp4", {4, "ftypiso2"sv}},
    {"video/mp4", {4, "ftypmp41"sv}},
    {"video/mp4", {4, "ftypmp42"sv}},
    {"video/mp4", {4, "ftypavc1"sv}},
    {"video/mp4", {4, "ftypdash"sv}},
    {"video/webm", {0, "\x1a\x45\xdf\xa3"sv}, {4, "webm"sv}, 64},
    {"video/x-matroska", {0, "\x1a\x45\xdf\xa3"sv}},
    {"video/x-msvideo", {0, "RIFF"sv}, {8, "AVI "sv}},
    {"video/x-ms-wmv", {0, "\x30\x26\xb2\x75\x8e\x66\xcf\x11"sv}},
    {"video/mpeg", {0, "\x00\x00\x01\xba"sv}},
    {"video/mpeg", {0, "\x00\x00\x01\xb3"sv}},
    {"video/x-flv", {0, "FLV\x01"sv}},
    // Audio.
    {"audio/midi", {0, "MThd"sv}},
    {"audio/mpeg", {0, "ID3"sv}},
    {"audio/mpeg", {0, "\xff\xfb"sv}},
    {"audio/mpeg", {0, "\xff\xf3"sv}},
    {"audio/mpeg", {0, "\xff\xf2"sv}},
    {"audio/mp4", {4, "ftypM4A "sv}},
    {"audio/opus", {0, "OggS"sv}, {28, "OpusHead"sv}},
    {"audio/ogg", {0, "OggS"sv}},
    {"audio/x-flac", {0, "fLaC"sv}},
    {"audio/x-wav", {0, "RIFF"sv}, {8, "WAVE"sv}},
    {"audio/amr", {0, "#!AMR\n"sv}},
    {"audio/aac", {0, "\xff\xf1"sv}},
    {"audio/aac", {0, "\xff\xf9"sv}},
    {"audio/x-aiff", {0, "FORM"sv}, {8, "AIFF"sv}},
    {"audio/x-dsf", {0, "DSD "sv}},
    {"audio/x-ape", {0, "MAC "sv}},
    // Fonts.
    {"font/woff", {0, "wOFF"sv}},
    {"font/woff2", {0, "wOF2"sv}},
    {"font/ttf", {0, "\x00\x01\x00\x00\x00"sv}},
    {"font/otf", {0, "OTTO"sv}},
    {"font/collection", {0, "ttcf"sv}},
    {"application/vnd.ms-fontobject", {34, "LP"sv}, {8, "\x02\x00\x01"sv}},
    // Office documents.
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.document",
     {0, "PK\x03\x04"sv},
     {30, "word/"sv},
     8192},
    {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
     {0, "PK\x03\x04"sv},
     {30, "xl/"sv},
     8192},
    {"application/vnd.openxmlformats-officedocument.presentationml.presentation",
     {0, "PK\x03\x04"sv},
     {30, "ppt/"sv},
     8192},
    {"application/vnd.oasis.opendocument.text",
     {0, "PK\x03\x04"sv},
     {30, "mimetypeapplication/vnd.oasis.opendocument.text"sv}},
    {"application/vnd.oasis.opendocument.spreadsheet",
     {0, "PK\x03\x04"sv},
     {30, "mimetypeapplication/vnd.oasis.opendocument.spreadsheet"sv}},
    {"application/vnd.oasis.opendocument.presentation",
     {0, "PK\x03\x04"sv},
     {30, "mimetypeapplication/vnd.oasis.opendocument.presentation"sv}},
    {"application/x-ole-storage", {0, "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"sv}},
    {"application/rtf", {0, "{\\rtf"sv}},
    // Archives.
    {"application/zip", {0, "PK\x03\x04"sv}},
    {"application/zip", {0, "PK\x05\x06"sv}},
    {"application/zip", {0, "PK\x07\x08"sv}},
    {"application/x-tar", {257, "ustar"sv}},
    {"application/vnd.rar", {0, "Rar!\x1a\x07"sv}},
    {"application/gzip", {0, "\x1f\x8b\x08"sv}},
    {"application/x-bzip2", {0, "BZh"sv}},
    {"application/x-7z-compressed", {0, "7z\xbc\xaf\x27\x1c"sv}},
    {"application/x-xz", {0, "\3757zXZ\x00"sv}},
    {"application/zstd", {0, "\x28\xb5\x2f\xfd"sv}},
    {"application/x-lz4", {0, "\x04\x22\x4d\x18"sv}},
    {"application/x-lzip", {0, "LZIP"sv}},
    {"application/x-compress", {0, "\x1f\x9d"sv}},
    {"application/x-compress", {0, "\x1f\xa0"sv}},
    {"application/vnd.ms-cab-compressed", {0, "MSCF"sv}},
    {"application/vnd.debian.binary-package", {0, "!<arch>\ndebian-binary"sv}},
    {"application/x-unix-archive", {0, "!<arch>\n"sv}},
    {"application/x-rpm", {0, "\xed\xab\xee\xdb"sv}},
    {"application/x-cpio", {0, "070707"sv}},
    {"application/x-cpio", {0, "070701"sv}},
    {"application/x-cpio", {0, "070702"sv}},
    {"application/x-cpio", {0, "\xc7\x71"sv}},
    {"application/x-iso9660-image", {32769, "CD001"sv}},
    // Further application formats.
    {"application/pdf", {0, "%PDF-"sv}},
    {"application/postscript", {0, "%!"sv}},
    {"application/x-shockwave-flash", {0, "FWS"sv}},
    {"application/x-shockwave-flash", {0, "CWS"sv}},
    {"application/x-shockwave-flash", {0, "ZWS"sv}},
    {"application/vnd.sqlite3", {0, "SQLite format 3\x00"sv}},
    {"application/x-nintendo-nes-rom", {0, "NES\x1a"sv}},
    {"application/x-google-chrome-extension", {0, "Cr24"sv}},
    {"application/dicom", {128, "DICM"sv}},
    {"application/x-hdf5", {0, "\x89HDF\r\n\x1a\n"sv}},
    {"application/vnd.apache.parquet", {0, "PAR1"sv}},
};

// An offset past the end fails here instead of reaching substr, which would throw
// std::out_of_range. An offset equal to the size gives an empty view, so a buffer shorter than
// offset plus pattern length never matches.
bool matches_at(std::string_view bytes, const Pattern& pattern) {
  return pattern.offset <= bytes.size() && bytes.substr(pattern.offset).starts_with(pattern.bytes);
}

// The first pattern must always hold; the second is then skipped, tested at its offset, or
// searched for in a window.
bool matches(std::string_view bytes, const Signature& signature) {
  if (!matches_at(bytes, signature.first)) return false;
  if (signature.second.bytes.empty()) return true;
  if (signature.search_end == 0) return matches_at(bytes, signature.second);
  // Guards the substr below against a start beyond the end; a start equal to the size gives an
  // empty window that find cannot match.
  if (signature.second.offset > bytes.size()) return false;
  // The window is long enough for a match starting at search_end minus one. For the WebM row,
  // offset 4, search_end 64 and a 4-byte pattern give 64 - 4 + 4 - 1 = 63 bytes, positions 4 to
  // 66, so the last start is 63. substr clamps the length on a short buffer.
  std::string_view window =
      bytes.substr(signature.second.offset, signature.search_end - signature.second.offset +
                                                signature.second.bytes.size() - 1);
  return window.find(signature.second.bytes) != std::string_view::npos;
}

// Input that is empty or all whitespace becomes an empty view, so npos never reaches substr.
std::string_view skip_whitespace(std::string_view bytes) {
  std::size_t i = bytes.find_first_not_of(" \t\r\n");
  return i == std::string_view::npos ? std::string_view{} : bytes.substr(i);
}

// Leading whitespace, then one of these tags in any case, ended by a space or ">".
bool is_html(std::string_view bytes) {
  static constexpr std::string_view k_tags[] = {"<!DOCTYPE HTML",
                                                "<HTML",
                                                "<HEAD",
                                                "<SCRIPT",
                                                "<IFRAME",
                                                "<H1",
                                                "<DIV",
                                                "<FONT",
                                                "<TABLE",
                                                "<A",
                                                "<STYLE",
                                                "<TITLE",
                                                "<B",
                                                "<BODY",
                                                "<BR",
                                                "<P",
                                                "<!--"};
  std::string_view text = skip_whitespace(bytes);
  for (std::string_view tag : k_tags) {
    // The text must be strictly longer than the tag so the byte after it exists; a bare "<HTML"
    // with nothing after it is not HTML.
    if (text.size() <= tag.size()) continue;
    bool same = true;
    // Only the text side is upper-cased, so every tag in k_tags must be written in upper case to
    // be matchable.
    for (std::size_t i = 0; same && i < tag.size(); ++i) same = to_ascii_upper(text[i]) == tag[i];
    // The terminator keeps short tags from matching longer names: "<BR>" fails "<B" because the
    // next byte is R, then passes as "<BR". Worked: "  <p>" loses its spaces, "<P" matches
    // case-folded and the following ">" makes it HTML.
    if (same && (text[tag.size()] == ' ' || text[tag.size()] == '>')) return true;
  }
  return false;
}

// Unlike is_html, this check is case-sensitive and needs no terminator after "<?xml".
bool is_xml(std::string_view bytes) {
  return skip_whitespace(bytes).starts_with("<?xml");
}

// Interpreter lines are matched from the very first byte, with no whitespace skipping, and as
// plain prefixes, so nothing after the listed text is examined.
bool is_shell_script(std::string_view bytes) {
  static constexpr std::string_view k_interpreters[] = {
      "#!/bin/sh",           "#!/bin/bash",        "#!/bin/dash",       "#!/bin/zsh",
      "#!/bin/ksh",          "#!/bin/csh",         "#!/bin/tcsh",       "#!/usr/bin/env sh",
      "#!/usr/bin/env bash", "#!/usr/bin/env zsh", "#!/usr/bin/env ksh"};
  for (std::string_view interpreter : k_interpreters) {
    if (bytes.starts_with(interpreter)) return true;
  }
  return false;
}

}  // namespace

// The first matching row decides, so a ZIP container with an EPUB marker is EPUB, never
// application/zip. An empty buffer matches no row, since every first pattern has bytes, and fails
// every text check, giving nothing.
std::optional<std::string_view> sniff_content_type(std::string_view bytes) {
  for (const Signature& signature : k_signatures) {
    if (matches(bytes, signature)) return signature.type;
  }
  // Runs only after the whole table, so a buffer matching any binary signature is never reported
  // as text.
  if (is_html(bytes)) return "text/html";
  if (is_xml(bytes)) return "text/xml";
  if (is_shell_script(bytes)) return "text/x-shellscript";
  return std::nullopt;
}

}  // namespace moorhaven

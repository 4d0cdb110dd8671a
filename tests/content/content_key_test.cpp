#include <gtest/gtest.h>

#include "context/content_table.hpp"

namespace moorhaven {
namespace {

TEST(ContentKey, FollowsWindowsPathComponents) {
  const struct {
    const char* path;
    const char* key;
  } cases[] = {
      {"index.html", "/index.html"},
      {"a\\b.js", "/a/b.js"},
      {"/", "/"},
      {"", "/"},
      {"//x//y/", "/x/y"},  // no share name, so not a UNC prefix: just separators
      {"a/./b", "/a/b"},
      {"./a", "/a"},
      {"../a", "/../a"},
      {"a/../b", "/a/../b"},  // kept as written: a key is never resolved against anything
      {"C:\\x", "C:/x"},
      {"C:x", "C:x"},  // relative to the drive: no root is added
      {"C:./x", "C:./x"},
      {"//server/share/x", "//server/share/x"},
      {"\\\\server\\share", "\\\\server\\share"},
      {"\\\\.\\pipe\\x", "\\\\.\\pipe/x"},
      {"\\\\.\\pipe/./x", "\\\\.\\pipe/x"},       // a device name ends at either slash
      {"\\\\?\\C:\\a\\.\\b", "\\\\?\\C:/a/./b"},  // verbatim: "." stays, "/" is a name
      {"\\\\?\\UNC\\s\\h\\f", "\\\\?\\UNC\\s\\h/f"},
  };
  for (const auto& c : cases) EXPECT_EQ(content_key(c.path), c.key) << c.path;
}

}  // namespace
}  // namespace moorhaven

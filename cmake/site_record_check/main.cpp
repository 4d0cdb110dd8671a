// Runs the client's own site record loader over a record file at build time, so that a
// faulty record stops the build with the diagnostic a start of the client would print,
// after the file's name:
//
//   moorhaven_site_record_check <record.json>
//
// Exit status 1 with "<file>: <diagnostic>" on the standard error stream when a start
// would stop; 0 otherwise, with "<file>: warning: …" lines for what loads but is
// probably a mistake.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "main/site_record.hpp"

namespace {

void say(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    say("usage: moorhaven_site_record_check <record.json>");
    return 2;
  }
  const std::string file = moorhaven::printable(argv[1]);
  std::ifstream in(argv[1], std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    say(file + ": cannot be read");
    return 1;
  }

  auto record = moorhaven::parse_site_record(text);
  if (!record) {
    say(file + ": " + record.error().message);
    return 1;
  }
  for (const auto& warning : moorhaven::site_record_warnings(text)) {
    say(file + ": warning: " + warning);
  }
  return 0;
}

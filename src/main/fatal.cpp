#include "main/fatal.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace moorhaven {

void fatal_stop(std::string_view diagnostic) {
  std::string line(diagnostic);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  // _Exit: no atexit handlers, no destructors of the half-built program.
  std::_Exit(EXIT_FAILURE);
}

}  // namespace moorhaven

// Prints the navigation decision for each address read on standard input (one a line)
// against the domain given as the argument, without handing anything to the system:
//   allow | shell <text handed out> | refuse | unparsed <error kind>
#include <iostream>
#include <string>

#include "navigation/navigation.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: decide_cli DOMAIN < addresses\n";
    return 2;
  }
  const std::string domain = argv[1];
  std::string line;
  while (std::getline(std::cin, line)) {
    auto address = moorhaven::url::parse(line);
    if (!address) {
      std::cout << "unparsed " << address.error().kind << '\n';
      continue;
    }
    std::string handed_out;
    bool shelled = false;
    auto decision = moorhaven::decide_navigation(*address, domain, [&](std::string_view target) {
      shelled = true;
      handed_out = target;
      return moorhaven::Result<void>{};
    });
    if (shelled) {
      std::cout << "shell " << handed_out << '\n';
    } else {
      std::cout << (decision == moorhaven::NavigationDecision::allow ? "allow" : "refuse") << '\n';
    }
  }
  return 0;
}

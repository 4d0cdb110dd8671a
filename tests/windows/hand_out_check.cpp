// The hand-out limits as the Windows client has them, run under Wine by the native
// tests: the same tables as the native unit test. Prints "hand-outs: ok" when every step
// holds.
#include <cstdio>

#include "../core/hand_out_cases.hpp"

int main() {
  const auto faults = moorhaven::hand_out_cases::play();
  for (const auto& fault : faults) std::printf("%s\n", fault.c_str());
  if (!faults.empty()) return 1;
  std::printf("hand-outs: ok\n");
  return 0;
}

// The Linux entry point. The program takes nothing from its command line.
#include "main/startup.hpp"

int main() {
  return moorhaven::run_client();
}

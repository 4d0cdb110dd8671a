// The Windows entry point. The program takes nothing from its command line.
#include <windows.h>

#include "main/startup.hpp"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  return moorhaven::run_client();
}

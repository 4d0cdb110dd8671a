#pragma once
// The system side of DPI scaling: the process's awareness, a window's DPI and the size
// of its frame. The arithmetic itself is in dpi_math.hpp.
#include "win32/dpi_math.hpp"
#include "win32/system.hpp"

namespace moorhaven::win32 {

// Declares the process per-monitor DPI aware with the newest call the system has.
void declare_dpi_awareness();

// The DPI of the monitor `hwnd` is on.
UINT dpi_of(HWND hwnd);

// How much the frame of `hwnd` (title bar, borders) adds around a client area at `dpi`.
PhysicalSize frame_of(HWND hwnd, UINT dpi);

}  // namespace moorhaven::win32

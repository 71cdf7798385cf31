#pragma once

// Windows for the benchmarks, made through the program's own Win32 calls.
#include <windows.h>

// A shown window whose client is width x height, with the program's pixel
// format and a current GL context; the view state holds the size and initGL
// has run. A window of another size replaces the last one. NULL on failure.
HWND openGlWindow(int width, int height);

// A shown 800 x 600 window without GL whose procedure only validates paints,
// so a round trip through the message loop costs no frame. NULL on failure.
HWND openPlainWindow();

// Hands out every message waiting for the window, paints and input included.
void drainMessages(HWND window);

// The SDL window id behind a window, for pushing SDL events at it; 0 if none.
unsigned sdlWindowId(HWND window);

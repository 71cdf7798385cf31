// For benchmarks that feed the SDL backend its own events: the SDL window
// behind a Win32 window, or null when it has none (yet).
#pragma once

#include <windows.h>

struct SDL_Window;

SDL_Window* sdlWindowOf(HWND window);

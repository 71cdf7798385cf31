#pragma once

// A real window with the program's pixel format and a current GL context,
// made through the program's own Win32 calls, for rendering frames with the
// program's renderer and reading them back. It defines the hDC the renderer
// presents to, which the program's shell owns elsewhere.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "picture.h"

namespace glwin {

struct Rgb {
    int r, g, b;  // 0..255
};

// Makes a shown window whose client is width x height the current target,
// stores that size in the view state and runs initGL(). A window of the same
// size as the last one is reused. Returns false when no such window can be had.
bool open(int width, int height);
// The window open() made; NULL when there is none.
HWND window();

// The last frame presented to the window, bottom row first as GL counts.
struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    Rgb at(int x, int y) const;
    // As screenshots come: RGB, rows from the top.
    picture::Shot shot() const;
};
Frame readFrame();

void close();

}  // namespace glwin

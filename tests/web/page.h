#pragma once

// The page as the suite builds it, served from the build folder and opened
// in a fresh Chromium, and what a user does and sees there: real input at
// points of the canvas, and the canvas as the browser composites it.
#include <string>

#include "devtools.h"
#include "picture.h"

namespace web {

using devtools::Button;

// Starts the browser (without WebGL when told), serves the page and opens it.
// Empty on success, otherwise what failed.
std::string open(bool webgl = true);
void close();
// Closes the browser when the test ends, however it ends.
struct Session {
    ~Session() { close(); }
};

// The canvas's place in the viewport and its drawing buffer's size, which is
// the client size the program sees.
struct Canvas {
    double x = 0, y = 0;  // CSS pixels
    int width = 0, height = 0;
};
Canvas canvas();

// The canvas as composited: one pixel per client pixel.
picture::Shot shot();

// Keeps a picture for the one who reads a failure: /tmp/tessavor-web-NAME-*.ppm.
void keep(const picture::Shot& shot, const std::string& name);

// Pointer input at a point of the canvas, in client pixels.
bool move(int x, int y, int held, int modifiers = 0);
bool press(int x, int y, Button button, int held, int modifiers = 0);
bool release(int x, int y, Button button, int held, int modifiers = 0);

// Drags the canvas's corner to give it a new size in CSS pixels, with no
// button held before, and waits until a frame of that size has been drawn.
bool resize(int width, int height);

// Waits until `n` more frames have been started than now.
bool waitFrames(int n, double seconds = 30);

}  // namespace web

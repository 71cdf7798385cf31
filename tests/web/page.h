#pragma once

// The page as the suite builds it, served from the build folder and opened
// in a fresh Chromium, and what a visitor does and sees there: real input
// at points of the canvas, and the canvas as the browser composites it.
#include <string>
#include <vector>

#include "devtools.h"
#include "picture.h"

namespace web {

using devtools::Button;

// How the page is visited.
struct Visit {
    bool webgl = true;                // off: the browser gives the page no WebGL
    std::vector<std::string> flags;   // more of the browser's switches
    int width = 1000, height = 1000;  // the viewport, CSS pixels
    double ratio = 1;                 // device pixels a CSS pixel
    bool mobile = false;              // a phone's viewport, with touch
    std::string folder;               // served in place of the page as built
    bool fromFile = false;            // opened as a file rather than served
    bool scripts = true;
    std::string first;                // a script run before the page's own
    std::string fragment;             // after the page's address, "#" and on
    std::string languages;            // the browser's preferred ones, as Accept-Language lists them: "pl,en"
};

// Starts the browser, serves the page and opens it. Empty on success,
// otherwise what failed.
std::string open(const Visit& visit = {});
void close();
// Closes the browser when the test ends, however it ends.
struct Session {
    ~Session() { close(); }
};

// The page's folder as the suite builds it.
std::string pageFolder();

// The canvas's place in the viewport and its size in CSS pixels, and its
// drawing buffer's size.
struct Canvas {
    double x = 0, y = 0;              // in the viewport
    double pageX = 0, pageY = 0;      // on the page, scrolled or not
    double cssWidth = 0, cssHeight = 0;
    int width = 0, height = 0;
};
Canvas canvas();

// The canvas as composited, one pixel a CSS pixel or, with `devicePixels`,
// one a device pixel.
picture::Shot shot(bool devicePixels = false);

// Keeps a picture for the one who reads a failure: /tmp/tessavor-web-NAME-*.ppm.
void keep(const picture::Shot& shot, const std::string& name);

// Pointer input at a point of the canvas, in CSS pixels from its corner.
bool move(int x, int y, int held, int modifiers = 0);
bool press(int x, int y, Button button, int held, int modifiers = 0);
bool release(int x, int y, Button button, int held, int modifiers = 0);
// Touches at points of the canvas, in CSS pixels from its corner.
bool touch(const std::string& type, const std::vector<devtools::Finger>& fingers);

// Drags the grip to give the canvas a new size in CSS pixels, with no
// button held before, and waits until a frame of that size has been drawn.
bool resize(int width, int height);

// Waits until `n` more frames have been started than now.
bool waitFrames(int n, double seconds = 120);
// Waits, once something was done while paused with `before` frames drawn,
// for the frames it brings to be drawn: more than before, and no more for
// a while.
bool drawnSince(int before);

// Turns on the accessibility tree and the DOM for axNode and spoken.
void watchAccessibility();
// The accessibility tree's node of the page's element `id`, as a screen
// reader is given it; null where there is none.
devtools::Json axNode(const std::string& id);
// What a screen reader is told of it: its role and name.
devtools::Json spoken(const std::string& id);

// Every name and description a screen reader is given in the page as it is
// now (after watchAccessibility): its role, which it is ("name" or
// "description"), and the text, one node's each.
struct Said {
    std::string role, what, text;
};
std::vector<Said> everythingSaid();

// A picture of the panel's, by the id of its figure's box, as the board
// behind the figures holds it: one pixel a device pixel. The boards keep
// what they drew, so it can be read at any time.
picture::Shot figure(const std::string& id);

// The lines of the frame the panel's inspector holds, as it lists them,
// each without the program's line that made it.
std::vector<std::string> inspectorLines();

// A style sheet of the test's own, whose text is the value of the
// JavaScript expression `css`. It is made through the CSSOM: the page's
// policy would refuse a <style> element it has no hash for.
void addStyle(const std::string& css);

}  // namespace web

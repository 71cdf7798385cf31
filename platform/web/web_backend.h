// The browser backend of the Win32 core: the page's canvas is the one
// window's client area, its events come from emscripten/html5.h, its GL
// context is WebGL 1, which the page makes as it is read, in the one pixel
// format it offers (index.html), and waiting yields to the browser (ASYNCIFY).
//
// The clock is the page's clock, which stands still while the page holds it
// (pause.cpp).
//
// Implements everything backend.h declares. The browser's callbacks can run
// only while GetMessageA sleeps, so they hand pointer, key and close events
// straight to the core through core.h (events.cpp, one table for the buttons
// and one for the keys) and wake the loop; a resize, which sends WM_SIZE
// into the program, waits for the next pump. The client area is counted in
// whole CSS pixels, as Windows counts it for a program that has not said it
// knows of high-density screens, while the picture is drawn in device pixels:
// pointer positions and the client size both come from clientPixels, and the
// GL subset scales the viewport to the drawing buffer. A change of the
// canvas's CSS size (its grip dragged) is a resize; a new pixel ratio (the
// page zoomed) is a new drawing buffer only. Keys come while the canvas has
// the focus; touches are promoted to the mouse (touch.cpp). Closing the page
// arrives as a close. What fails is one line on the page and the console,
// and the program then sleeps for good.
//
// Leaves out: a second window (the page has one canvas), Alt+F4 (the
// browser's close of its own window, never the page's), minimising (a
// hidden page keeps its size; its timer folds what it missed), the
// wheel, the mouse's extra buttons, and keys that have no virtual-key code.
#pragma once

#include "backend.h"
#include "core.h"

#include <emscripten/html5.h>

struct BackendWindow {
    int width, height;                // the client size, CSS pixels
    int bufferWidth, bufferHeight;    // the canvas's drawing buffer, device pixels
};

struct BackendContext {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl;
    bool started;                     // the GL subset has been set up on it
    int depthBits, stencilBits;       // of its drawing buffer
};

struct WebBackend {
    HWND window = nullptr;            // the window whose client area the canvas is
    BackendWindow canvas = {};
    bool failed = false;              // the failure line is shown in the canvas's place
};

extern WebBackend webBackend;

// The canvas, for html5.h's calls; its id is the page's.
extern const char canvasSelector[];

// The canvas (canvas.cpp). The event and WebGL code call it; it calls neither.
bool pageHasCanvas();
// Gives the canvas to the window; false, said by `call`, when another has it.
bool bindCanvas(HWND window, const char* call);
// The client area's pixels for a length or position in the canvas's CSS
// pixels: the one place that says the client's unit.
int clientPixels(double css);
// Wakes GetMessageA's sleep once the callback that calls it has returned (events.cpp).
extern "C" void wakeLoop(void);
// The wait GetMessageA asks for, or none while the page holds the clock (pause.cpp).
int heldWait(int timeoutMs);
// Touches on the canvas, as the mouse (touch.cpp).
void listenToTouches();
// Reads the canvas's displayed size and makes its drawing buffer match;
// true when the client size changed.
bool fitCanvas();

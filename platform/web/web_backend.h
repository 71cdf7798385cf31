// The browser backend of the Win32 core: the page's canvas is the one
// window's client area, its events come from emscripten/html5.h, its GL
// context is WebGL 1, and waiting yields to the browser (ASYNCIFY).
//
// Implements everything backend.h declares. The browser's callbacks only
// note what happened (events.cpp, one table for the buttons and one for the
// keys) and wake the waiting loop; the notes reach the core through core.h
// when GetMessageA pumps them, as the SDL backend's events do. The canvas
// is drawn in device pixels, so pointer positions and the client size are
// in the same pixels on high-density screens; a change of the canvas's size
// (its corner dragged, the page zoomed) is a resize. Closing the page
// arrives as a close. What fails is one line on the page and the console.
//
// Leaves out: a second window (the page has one canvas), Alt+F4 (the
// browser's close of its own window, never the page's), minimising (a
// hidden page keeps its size; its timer folds what it missed), touch, the
// wheel, the mouse's extra buttons, and keys that have no virtual-key code.
#pragma once

#include "backend.h"
#include "core.h"

#include <emscripten/html5.h>

#include <deque>

// What a browser event became, waiting for the next pump.
struct WebEvent {
    enum { pointer, key, close } kind;
    int button;                       // pointer: the MouseButton, or -1 for a move
    WPARAM code;                      // pointer: the buttons held; key: the virtual-key code
    int x, y;                         // pointer: client pixels
    bool down, repeat, alt;           // pointer: down, shift, control; key: down, repeat, alt
    DWORD time;
};

struct BackendWindow {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE spare; // made by SetPixelFormat's check, handed to wglCreateContext
    int width, height;                // the canvas's drawing buffer: the client size
};

struct BackendContext {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl;
    bool started;                     // the GL subset has been set up on it
};

struct WebBackend {
    HWND window = nullptr;            // the window whose client area the canvas is
    BackendWindow canvas = {};
    std::deque<WebEvent> events;
};

extern WebBackend webBackend;

// The canvas, for html5.h's calls; its id is the page's.
extern const char canvasSelector[];

// Gives the canvas to the window; false, said by `call`, when another has it.
bool bindCanvas(HWND window, const char* call);
void listenToPage();
// Reads the canvas's displayed size and makes its drawing buffer match;
// true when the client size changed.
bool fitCanvas();
bool canvasResizedSinceLastLook();

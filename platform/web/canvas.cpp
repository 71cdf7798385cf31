// The page's side of the window: the canvas as the client area, the page's
// title as the window's, and the failure line.
#include "web_backend.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5_webgl.h>

#include <algorithm>
#include <cmath>

#include "webgl11.h"

WebBackend webBackend;

// index.html names the canvas so.
const char canvasSelector[] = "#tessavor";

// The page says it in its own words (index.html), and hides the canvas.
EM_JS(void, showFailureLine, (const char* text), { Module['tessavorFail'](UTF8ToString(text)); });

EM_JS(void, setPageTitle, (const char* title), { document.title = UTF8ToString(title); });

EM_JS(void, showCanvas, (int show), {
    var client = document.getElementById('client');
    if (client)
        client.style.visibility = show ? 'visible' : 'hidden';
});

// The page's grip and fit size the canvas; the browser holds it at the
// window's minimum, as a window manager holds a window.
EM_JS(void, holdCanvasMinimum, (const char* selector, int width, int height), {
    var canvas = document.querySelector(UTF8ToString(selector));
    canvas.style.minWidth = width + 'px';
    canvas.style.minHeight = height + 'px';
});

bool pageHasCanvas()
{
    double width = 0, height = 0;
    return emscripten_get_element_css_size(canvasSelector, &width, &height) == EMSCRIPTEN_RESULT_SUCCESS;
}

void backendShowError(const char* line)
{
    webBackend.failed = true;
    showFailureLine(line);
}

// The canvas serves one window; the first that needs it has it.
bool bindCanvas(HWND window, const char* call)
{
    if (webBackend.window == nullptr) {
        webBackend.window = window;
        webBackend.canvas = {};
        window->native = &webBackend.canvas;
    }
    if (webBackend.window != window) {
        reportError("%s: the page has one canvas, and another window has it", call);
        return false;
    }
    return true;
}

bool backendShowWindow(HWND window, bool show, bool first)
{
    if (!bindCanvas(window, "ShowWindow"))
        return false;
    if (first) {
        // A page has no frame: the size given to CreateWindowExA is all
        // client, and so is the minimum.
        setPageTitle(window->title.c_str());
        int least = 1, lowest = 1;
        minimumClientSize(0, 0, &least, &lowest);
        holdCanvasMinimum(canvasSelector, least, lowest);
        emscripten_set_element_css_size(canvasSelector, window->width, window->height);
        fitCanvas();
    }
    showCanvas(show);
    return true;
}

// Whole CSS pixels, as Windows gives a program that has not declared itself
// DPI-aware its client area and pointer positions: a drag of one CSS pixel
// is one pixel to the program at any pixel ratio and any zoom.
int clientPixels(double css)
{
    return int(std::lround(css));
}

// The drawing buffer is in device pixels, so that the picture is as sharp
// as the screen; the subset scales the program's viewport to it.
bool fitCanvas()
{
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(canvasSelector, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int width = clientPixels(cssWidth), height = clientPixels(cssHeight);
    const int bufferWidth = std::max(1, int(std::lround(cssWidth * ratio)));
    const int bufferHeight = std::max(1, int(std::lround(cssHeight * ratio)));
    BackendWindow& canvas = webBackend.canvas;
    const bool newBuffer = bufferWidth != canvas.bufferWidth || bufferHeight != canvas.bufferHeight;
    if (newBuffer) {
        emscripten_set_canvas_element_size(canvasSelector, bufferWidth, bufferHeight);
        canvas.bufferWidth = bufferWidth;
        canvas.bufferHeight = bufferHeight;
    }
    // The browser may make a smaller drawing buffer than asked for (past its
    // largest, at a huge pixel ratio): the subset maps onto the one made.
    int madeWidth = bufferWidth, madeHeight = bufferHeight;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_get_current_context();
    if (gl > 0)
        emscripten_webgl_get_drawing_buffer_size(gl, &madeWidth, &madeHeight);
    gl11DrawingBuffer(std::max(width, 1), std::max(height, 1), std::max(madeWidth, 1), std::max(madeHeight, 1));
    if (width == canvas.width && height == canvas.height) {
        // A new ratio alone: the client is as large as it was, but its new
        // drawing buffer is empty, as a window is where it must be painted
        // again.
        if (newBuffer && webBackend.window != nullptr)
            windowExposed(webBackend.window);
        return false;
    }
    canvas.width = width;
    canvas.height = height;
    return true;
}

// Only the canvas's window has a native window to ask about.
void backendClientSize(HWND, int* width, int* height)
{
    *width = webBackend.canvas.width;
    *height = webBackend.canvas.height;
}

void backendDestroyWindow(HWND window)
{
    if (webBackend.window != window)
        return;
    window->native = nullptr;
    webBackend.window = nullptr;
}

// The page asks for the picture to be drawn again (the panel, as it opens
// or as a step is left out or put back), as the
// window system tells a window that part of it must be painted again: the
// program paints at its next WM_PAINT, paused or not.
extern "C" EMSCRIPTEN_KEEPALIVE void pageRepaint()
{
    if (webBackend.window == nullptr)
        return;
    windowExposed(webBackend.window);
    wakeLoop();
}

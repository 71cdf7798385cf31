#include "bench_window.h"

#define SDL_MAIN_HANDLED  // benchmark_main brings main
#include <SDL.h>

#include <cstring>

#include "render/gl.h"
#include "render/renderer.h"
#include "shell/pixel_format.h"
#include "view/view_state.h"

// The renderer presents to this; the program's shell, which normally owns it,
// is not linked.
HDC hDC;

static HGLRC context;
static HWND glWindow;
static int glWidth, glHeight;
static HWND plainWindow;

static LRESULT CALLBACK glProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        hDC = GetDC(window);
        if (hDC == NULL || !setupPixelFormat(hDC))
            return -1;
        context = wglCreateContext(hDC);
        if (context == NULL || !wglMakeCurrent(hDC, context))
            return -1;
        return 0;
    case WM_SIZE: {
        RECT rect;
        GetClientRect(window, &rect);
        viewState.viewportWidth = rect.right;
        viewState.viewportHeight = rect.bottom;
        initGL();
        return 0;
    }
    case WM_DESTROY:
        wglMakeCurrent(NULL, NULL);
        wglDeleteContext(context);
        context = NULL;
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

static LRESULT CALLBACK plainProc(HWND window, UINT message, WPARAM, LPARAM)
{
    if (message == WM_PAINT)
        ValidateRect(window, NULL);
    return 0;
}

// A second registration fails and leaves the first one standing.
static void registerOnce(const char* name, WNDPROC proc)
{
    WNDCLASSA wc = {};
    wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    RegisterClassA(&wc);
}

HWND openGlWindow(int width, int height)
{
    if (glWindow && glWidth == width && glHeight == height)
        return glWindow;
    if (glWindow)
        DestroyWindow(glWindow);
    glWindow = NULL;
    registerOnce("TessavorBenchGl", glProc);
    // Without a window manager the outer size is the client size.
    HWND window = CreateWindowExA(0, "TessavorBenchGl", "TessavorBenchGl", WS_OVERLAPPEDWINDOW, 0,
                                  0, width, height, NULL, NULL, NULL, NULL);
    if (window == NULL)
        return NULL;
    ShowWindow(window, SW_SHOW);
    RECT rect;
    if (!GetClientRect(window, &rect) || rect.right != width || rect.bottom != height) {
        DestroyWindow(window);
        return NULL;
    }
    drainMessages(window);
    glWindow = window;
    glWidth = width;
    glHeight = height;
    return window;
}

HWND openPlainWindow()
{
    if (plainWindow)
        return plainWindow;
    registerOnce("TessavorBenchPlain", plainProc);
    plainWindow = CreateWindowExA(0, "TessavorBenchPlain", "TessavorBenchPlain", WS_OVERLAPPEDWINDOW,
                                  0, 0, 800, 600, NULL, NULL, NULL, NULL);
    if (plainWindow == NULL)
        return NULL;
    ShowWindow(plainWindow, SW_SHOW);
    drainMessages(plainWindow);
    return plainWindow;
}

// The timer comes last in the retrieval order, so when its tick arrives
// everything before it has been handed out.
void drainMessages(HWND window)
{
    const UINT_PTR marker = 0xbe;
    SetTimer(window, marker, 10, NULL);
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        if (msg.message == WM_TIMER && msg.wParam == marker)
            break;
        DispatchMessageA(&msg);
    }
    KillTimer(window, marker);
}

// SDL numbers its windows from 1; the layer titles them as Win32 was asked to.
unsigned sdlWindowId(HWND window)
{
    const char* title = window == plainWindow ? "TessavorBenchPlain" : "TessavorBenchGl";
    for (Uint32 id = 1; id < 256; id++)
        if (SDL_Window* w = SDL_GetWindowFromID(id))
            if (std::strcmp(SDL_GetWindowTitle(w), title) == 0)
                return id;
    return 0;
}

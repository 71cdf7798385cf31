#include "bench_window.h"

#define SDL_MAIN_HANDLED  // bench_main.cpp brings main
#include <SDL.h>

#include "gl_window.h"
#include "sdl_window.h"
#include "test_window.h"

static HWND plainWindow;

static LRESULT CALLBACK plainProc(HWND window, UINT message, WPARAM, LPARAM)
{
    if (message == WM_PAINT)
        ValidateRect(window, NULL);
    return 0;
}

HWND openGlWindow(int width, int height)
{
    if (!glwin::open(width, height))
        return NULL;
    drainMessages(glwin::window());
    return glwin::window();
}

HWND openPlainWindow()
{
    if (plainWindow)
        return plainWindow;
    plainWindow = testwin::makeWindow("TessavorBenchPlain", plainProc, "TessavorBenchPlain", 0, 0, 800, 600);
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

// These benchmarks measure the SDL backend, so they feed it SDL events: the
// backend says which SDL window stands behind a Win32 one.
unsigned sdlWindowId(HWND window)
{
    SDL_Window* w = sdlWindowOf(window);
    return w ? SDL_GetWindowID(w) : 0;
}

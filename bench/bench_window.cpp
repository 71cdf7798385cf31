#include "bench_window.h"

#define SDL_MAIN_HANDLED  // benchmark_main brings main
#include <SDL.h>

#include <cstring>

#include "gl_window.h"

static HWND plainWindow;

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
    if (!glwin::open(width, height))
        return NULL;
    drainMessages(glwin::window());
    return glwin::window();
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
    const char* title = window == plainWindow ? "TessavorBenchPlain" : "Tessavor test";
    for (Uint32 id = 1; id < 256; id++)
        if (SDL_Window* w = SDL_GetWindowFromID(id))
            if (std::strcmp(SDL_GetWindowTitle(w), title) == 0)
                return id;
    return 0;
}

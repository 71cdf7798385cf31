// The window system from SDL2: starting it, the clock, the failure line and
// the windows themselves.
#include "sdl_backend.h"
#include "sdl_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

SdlBackend sdlBackend;

bool backendStart()
{
    openMissingStandardFiles();
    takeEndingSignals();
    // A desktop demo stays under the compositor, and the click that focuses
    // the window is delivered too, as on Windows.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (!chooseVideoDriver())
        return false;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        reportError("%s", displayFailure().c_str());
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) {
        watchX11Connection();
        takeButtonsFromX11();
    }
    chooseRasteriserThreads();
    return true;
}

// SDL is never shut down: SDL_Quit would put back Xlib's default error
// handler and then sync its connections once more; an error still on its way
// for a request on a window already gone (SDL's own wake-up event to it)
// would then end a clean close with exit code 1 and Xlib's many-line report.

std::uint64_t backendNow()
{
    return SDL_GetTicks64();
}

void backendShowError(const char* line)
{
    std::fprintf(stderr, "%s\n", line);
}

SDL_Window* sdlWindow(HWND window)
{
    return window->native ? window->native->sdl : nullptr;
}

SDL_Window* sdlWindowOf(HWND window)
{
    window = liveWindow(window);
    return window ? sdlWindow(window) : nullptr;
}

HWND windowFromSdl(Uint32 windowId)
{
    for (const BackendWindow& native : sdlBackend.windows)
        if (native.sdl && SDL_GetWindowID(native.sdl) == windowId)
            return liveWindow(native.owner);
    return nullptr;
}

// Every window is made hidden and resizable; SetPixelFormat remakes it with
// SDL_WINDOW_OPENGL.
bool makeSdlWindow(HWND window, Uint32 flags)
{
    if (window->native == nullptr) {
        sdlBackend.windows.push_back({});
        window->native = &sdlBackend.windows.back();
        window->native->owner = window;
    }
    window->native->sdl = SDL_CreateWindow(window->title.c_str(), window->x, window->y, window->width,
                                           window->height, flags | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (window->native->sdl == nullptr)
        return false;
    windowsCanClose();
    return true;
}

bool backendShowWindow(HWND window, bool show, bool first)
{
    if (!show) {
        if (sdlWindow(window))
            SDL_HideWindow(sdlWindow(window));
        return true;
    }
    if (sdlWindow(window) == nullptr && !makeSdlWindow(window, 0)) {
        reportError("ShowWindow: cannot make the window: %s", SDL_GetError());
        return false;
    }
    SDL_Window* sdl = sdlWindow(window);
    SDL_ShowWindow(sdl);
    if (first) {
        // The size given to CreateWindowExA includes the frame; once a window
        // manager has framed the window, give the frame its share. The
        // manager states the frame's extents while it maps the window; SDL
        // reads them only when it handles the events that follow.
        SDL_PumpEvents();
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(sdl, &top, &left, &bottom, &right) != 0)
            top = left = bottom = right = 0;
        if ((top | left | bottom | right) != 0) {
            const int w = window->width - left - right, h = window->height - top - bottom;
            if (w > 0 && h > 0)
                SDL_SetWindowSize(sdl, w, h);
        }
        // The window manager keeps the window at the minimum as the user
        // drags; without one, keepMinimumSize does.
        int minWidth, minHeight;
        minimumClientSize(left + right, top + bottom, &minWidth, &minHeight);
        SDL_SetWindowMinimumSize(sdl, minWidth, minHeight);
    }
    return true;
}

// A window made smaller than its minimum, where no window manager holds it
// there, is sized back up; SDL then reports the new size at once, so the
// core hears of that size and never of the smaller one.
void keepMinimumSize(SDL_Window* sdl)
{
    int width, height, minWidth, minHeight;
    SDL_GetWindowSize(sdl, &width, &height);
    SDL_GetWindowMinimumSize(sdl, &minWidth, &minHeight);
    if (width < minWidth || height < minHeight)
        SDL_SetWindowSize(sdl, std::max(width, minWidth), std::max(height, minHeight));
}

void backendClientSize(HWND window, int* width, int* height)
{
    if (window->native->sdl)
        SDL_GetWindowSize(window->native->sdl, width, height);
}

void backendDestroyWindow(HWND window)
{
    BackendWindow* native = window->native;
    if (native == nullptr)
        return;
    if (native->standIn)
        SDL_DestroyWindow(native->standIn);
    if (native->sdl)
        SDL_DestroyWindow(native->sdl);
    *native = {};
    window->native = nullptr;
}

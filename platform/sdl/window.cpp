// Window classes, windows, showing and painting.
#include "winsdl.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

Layer layer;

// Windows are kept, destroyed or not, so that a stale handle never matches a
// new window; their records go when the process ends, for programs and for
// test programs that bring their own main alike.
static struct FreeWindowsAtExit {
    ~FreeWindowsAtExit()
    {
        for (HWND w : layer.windows)
            delete w;
        layer.windows.clear();
    }
} freeWindowsAtExit;

void reportError(const char* format, ...)
{
    if (layer.errorReported)
        return;
    layer.errorReported = true;
    std::fprintf(stderr, "%s: ", layer.programName.c_str());
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}

// Win32 needs no display to register a class; the display is opened with the
// first window.
bool startVideo()
{
    if (layer.videoUp)
        return true;
    // A desktop demo stays under the compositor, and the click that focuses
    // the window is delivered too, as on Windows.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
#ifdef WINSDL_X11
    // The window system is X, as USER32 is Windows' only one: with no X
    // display SDL would probe Wayland (which complains on stderr) and then
    // fall back to a headless driver. SDL_VIDEODRIVER still overrides.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        const char* display = std::getenv("DISPLAY");
        reportError("cannot open the display%s%s: %s", display ? " " : "", display ? display : "",
                    SDL_GetError());
        return false;
    }
#ifdef WINSDL_X11
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0)
        watchX11Connection(layer.programName.c_str());
#endif
    layer.videoUp = true;
    return true;
}

HWND liveWindow(HWND window)
{
    for (HWND w : layer.windows)
        if (w == window && w->alive)
            return w;
    return nullptr;
}

HWND windowFromSdl(Uint32 windowId)
{
    for (HWND w : layer.windows)
        if (w->alive && w->sdl && SDL_GetWindowID(w->sdl) == windowId)
            return w;
    return nullptr;
}

// A minimised window has an empty client area, as on Windows.
void clientSize(HWND window, int* width, int* height)
{
    *width = 0;
    *height = 0;
    if (window->minimised)
        return;
    if (window->sdl) {
        SDL_GetWindowSize(window->sdl, width, height);
    } else {
        *width = window->width;
        *height = window->height;
    }
}

static void sendSize(HWND window)
{
    int width, height;
    clientSize(window, &width, &height);
    window->proc(window, WM_SIZE, window->minimised ? SIZE_MINIMIZED : SIZE_RESTORED,
                 MAKELPARAM(width, height));
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* wc)
{
    if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr)
        return 0;
    for (const WindowClass& c : layer.classes)
        if (c.name == wc->lpszClassName)
            return 0;  // ERROR_CLASS_ALREADY_EXISTS
    layer.classes.push_back({wc->lpszClassName, wc->lpfnWndProc, wc->style});
    return ATOM(layer.classes.size());
}

HCURSOR WINAPI LoadCursorA(HINSTANCE, LPCSTR name)
{
    // The arrow is SDL's default cursor; this only has to be a valid handle.
    static char arrow;
    return name == IDC_ARROW ? reinterpret_cast<HCURSOR>(&arrow) : nullptr;
}

HWND WINAPI CreateWindowExA(DWORD, LPCSTR className, LPCSTR title, DWORD, int x, int y, int width,
                            int height, HWND, HMENU, HINSTANCE, LPVOID)
{
    const WindowClass* cls = nullptr;
    for (const WindowClass& c : layer.classes)
        if (className && c.name == className)
            cls = &c;
    if (cls == nullptr) {
        reportError("CreateWindowExA: no window class \"%s\"", className ? className : "");
        return nullptr;
    }
    if (!startVideo())
        return nullptr;

    HWND window = new HWND__{};
    window->proc = cls->proc;
    window->classStyle = cls->style;
    window->title = title ? title : "";
    window->x = x;
    window->y = y;
    window->width = width > 0 ? width : 1;
    window->height = height > 0 ? height : 1;
    window->alive = true;
    window->dc.window = window;
    layer.windows.push_back(window);

    // WM_CREATE is sent before CreateWindowExA returns; -1 refuses the window,
    // which is then destroyed (WM_DESTROY included) and never returned.
    if (window->proc(window, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(window);
        reportError("the window refused to be created (WM_CREATE answered -1)");
        return nullptr;
    }
    return window;
}

BOOL WINAPI DestroyWindow(HWND window)
{
    window = liveWindow(window);
    if (window == nullptr)
        return FALSE;
    // WM_DESTROY is sent while the window still exists, as on Windows.
    window->proc(window, WM_DESTROY, 0, 0);
    window->alive = false;

    // A destroyed window's timers, queued input and posted messages go with it.
    for (size_t i = layer.timers.size(); i-- > 0;)
        if (layer.timers[i].window == window)
            layer.timers.erase(layer.timers.begin() + long(i));
    for (auto* queue : {&layer.input, &layer.posted})
        for (size_t i = queue->size(); i-- > 0;)
            if ((*queue)[i].hwnd == window)
                queue->erase(queue->begin() + long(i));

    if (window->dc.spare) {
        SDL_GL_DeleteContext(window->dc.spare);
        window->dc.spare = nullptr;
    }
    if (window->sdl) {
        SDL_DestroyWindow(window->sdl);
        window->sdl = nullptr;
    }
    return TRUE;
}

bool makeSdlWindow(HWND window, Uint32 flags)
{
    window->sdl = SDL_CreateWindow(window->title.c_str(), window->x, window->y, window->width,
                                   window->height, flags | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    return window->sdl != nullptr;
}

BOOL WINAPI ShowWindow(HWND window, int command)
{
    window = liveWindow(window);
    if (window == nullptr)
        return FALSE;
    const BOOL wasVisible = window->visible;
    if (command == SW_HIDE) {
        if (window->sdl)
            SDL_HideWindow(window->sdl);
        window->visible = false;
        return wasVisible;
    }
    if (window->sdl == nullptr && !makeSdlWindow(window, 0)) {
        reportError("ShowWindow: cannot make the window: %s", SDL_GetError());
        return wasVisible;
    }
    SDL_ShowWindow(window->sdl);
    window->visible = true;
    window->invalid = true;  // a window that appears needs painting

    if (!window->shownOnce) {
        window->shownOnce = true;
        // The size given to CreateWindowExA includes the frame; once a window
        // manager has framed the window, give the frame its share. The
        // manager states the frame's extents while it maps the window; SDL
        // reads them only when it handles the events that follow.
        SDL_PumpEvents();
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(window->sdl, &top, &left, &bottom, &right) == 0 &&
            (top | left | bottom | right) != 0) {
            const int w = window->width - left - right, h = window->height - top - bottom;
            if (w > 0 && h > 0)
                SDL_SetWindowSize(window->sdl, w, h);
        }
        // An overlapped window learns its size when it is first shown.
        sendSize(window);
    }
    return wasVisible;
}

BOOL WINAPI UpdateWindow(HWND window)
{
    window = liveWindow(window);
    if (window == nullptr)
        return FALSE;
    // Paints at once, bypassing the queue, but only when something is invalid.
    if (window->invalid && window->visible && !window->minimised)
        window->proc(window, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND window, RECT* rect)
{
    window = liveWindow(window);
    if (window == nullptr || rect == nullptr)
        return FALSE;
    int width, height;
    clientSize(window, &width, &height);
    *rect = RECT{0, 0, width, height};
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND window, const RECT*)
{
    window = liveWindow(window);
    if (window == nullptr)
        return FALSE;
    // Only whole-window validation is asked for; a partial rectangle still
    // validates everything, since all painting redraws the whole client area.
    window->invalid = false;
    return TRUE;
}

// Carried out by the window-system side of the layer: the window's size or
// state changed, so tell the procedure at once and, because every class here
// redraws on resize (CS_HREDRAW | CS_VREDRAW), invalidate it.
void windowResized(HWND window)
{
    sendSize(window);
    if (window->classStyle & (CS_HREDRAW | CS_VREDRAW))
        window->invalid = true;
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_PAINT:
        // Default painting validates, or the paint would come back for ever.
        ValidateRect(window, nullptr);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 is the system menu's Close.
        if (wParam == VK_F4 && (lParam & (LPARAM(1) << 29)))
            if (HWND w = liveWindow(window))
                w->proc(w, WM_CLOSE, 0, 0);
        return 0;
    default:
        return 0;
    }
}

// The start-up's last step before the process ends. As on Windows, what is
// left goes with the process: the windows are destroyed, but SDL is not shut
// down. SDL_Quit would put back Xlib's default error handler and then sync
// its connections once more; an error still on its way for a request on a
// window already gone (SDL's own wake-up event to it) would then end a clean
// close with exit code 1 and Xlib's many-line report.
void shutdownLayer()
{
    for (HWND w : layer.windows)
        if (w->alive)
            DestroyWindow(w);
}

// Window classes, windows, showing and painting.
#include "backend.h"
#include "core.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

Core core;

// Windows are kept, destroyed or not, so that a stale handle never matches a
// new window; their records go when the process ends, for programs and for
// test programs that bring their own main alike.
static struct FreeWindowsAtExit {
    ~FreeWindowsAtExit()
    {
        for (HWND w : core.windows)
            delete w;
        core.windows.clear();
    }
} freeWindowsAtExit;

void reportError(const char* format, ...)
{
    if (core.errorReported)
        return;
    core.errorReported = true;
    char what[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(what, sizeof what, format, args);
    va_end(args);
    const std::string line = core.programName + ": " + what;
    backendShowError(line.c_str());
}

HWND liveWindow(HWND window)
{
    for (HWND w : core.windows)
        if (w == window && w->alive)
            return w;
    return nullptr;
}

// A minimised window has an empty client area, as on Windows. Before the
// backend has made the window, no frame is known yet, so the size given to
// CreateWindowExA is all client.
static void clientSize(HWND window, int* width, int* height)
{
    *width = 0;
    *height = 0;
    if (window->minimised)
        return;
    if (window->native == nullptr) {
        *width = window->width;
        *height = window->height;
        return;
    }
    backendClientSize(window, width, height);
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
    for (const WindowClass& c : core.classes)
        if (c.name == wc->lpszClassName)
            return 0;  // ERROR_CLASS_ALREADY_EXISTS
    core.classes.push_back({wc->lpszClassName, wc->lpfnWndProc, wc->style});
    return ATOM(core.classes.size());
}

HCURSOR WINAPI LoadCursorA(HINSTANCE, LPCSTR name)
{
    // The arrow is every backend's default cursor; this only has to be a valid handle.
    static char arrow;
    return name == IDC_ARROW ? reinterpret_cast<HCURSOR>(&arrow) : nullptr;
}

HWND WINAPI CreateWindowExA(DWORD, LPCSTR className, LPCSTR title, DWORD, int x, int y, int width,
                            int height, HWND, HMENU, HINSTANCE, LPVOID)
{
    const WindowClass* cls = nullptr;
    for (const WindowClass& c : core.classes)
        if (className && c.name == className)
            cls = &c;
    if (cls == nullptr) {
        reportError("CreateWindowExA: no window class \"%s\"", className ? className : "");
        return nullptr;
    }
    // Win32 needs no display to register a class; the window system is
    // brought up with the first window.
    if (!core.started && !(core.started = backendStart()))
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
    core.windows.push_back(window);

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
    for (size_t i = core.timers.size(); i-- > 0;)
        if (core.timers[i].window == window)
            core.timers.erase(core.timers.begin() + long(i));
    for (auto* queue : {&core.input, &core.posted})
        for (size_t i = queue->size(); i-- > 0;)
            if ((*queue)[i].hwnd == window)
                queue->erase(queue->begin() + long(i));

    if (window->dc.spare)
        backendDeleteContext(window->dc.spare);
    window->dc.spare = nullptr;
    backendDestroyWindow(window);
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND window, int command)
{
    window = liveWindow(window);
    if (window == nullptr)
        return FALSE;
    const BOOL wasVisible = window->visible;
    if (command == SW_HIDE) {
        backendShowWindow(window, false, false);
        window->visible = false;
        return wasVisible;
    }
    const bool first = !window->shownOnce;
    if (!backendShowWindow(window, true, first))
        return wasVisible;
    window->visible = true;
    window->invalid = true;  // a window that appears needs painting

    // An overlapped window learns its size when it is first shown.
    if (first) {
        window->shownOnce = true;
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

// A resize sends WM_SIZE at once and, for a class with CS_HREDRAW or
// CS_VREDRAW, makes the whole client invalid.
static void sizeChanged(HWND window)
{
    sendSize(window);
    if (window->classStyle & (CS_HREDRAW | CS_VREDRAW))
        window->invalid = true;
}

// A minimised window's size changes are not seen until it is restored.
void windowResized(HWND window)
{
    if (!window->minimised)
        sizeChanged(window);
}

// Minimising reports an empty client area (SIZE_MINIMIZED), restoring the
// real one, each as a resize.
void windowMinimised(HWND window, bool minimised)
{
    if (window->minimised == minimised)
        return;
    window->minimised = minimised;
    sizeChanged(window);
}

// 136 x 39 is Windows 10's minimum tracking size at 96 dots per inch.
void minimumClientSize(int frameWidth, int frameHeight, int* width, int* height)
{
    *width = std::max(1, 136 - frameWidth);
    *height = std::max(1, 39 - frameHeight);
}

// The window system says part of the window must be drawn again.
void windowExposed(HWND window)
{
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
// left goes with the process: the windows are destroyed, and the window
// system is left as it is for the process's end to take down.
void shutdownCore()
{
    for (HWND w : core.windows)
        if (w->alive)
            DestroyWindow(w);
}

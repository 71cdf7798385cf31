// What the Win32 core needs from the window system under it. A backend says
// what the window system did or gave; the core decides what Win32 makes of
// it. Each backend defines all of these, and the two structures below; a
// program links exactly one backend. Events go the other way, through the
// input calls of core.h. A backend that fails says what failed through
// reportError (core.h) and answers false or null; the core then answers the
// Win32 call as failed.
#pragma once

#include <windows.h>

#include <cstdint>

// The backend's window, which it sets as window->native when it makes one,
// and its GL context.
struct BackendWindow;
struct BackendContext;

// Brings up the window system, once, with the first window.
bool backendStart();
// Milliseconds on a steady clock; timers and message times use it.
std::uint64_t backendNow();
// Shows the failure line where the user sees it.
void backendShowError(const char* line);

// Hands every event already waiting to the core's input calls.
void backendPumpEvents();
// Sleeps until an event arrives or timeoutMs go by (never, when negative),
// then hands what arrived to the core. False only when waiting failed.
bool backendWait(int timeoutMs);

// Makes the native window if there is none yet and shows or hides it;
// first is true for the window's first show.
bool backendShowWindow(HWND window, bool show, bool first);
// The native window's client size, asked only once window->native is set
// (the core answers for a window without one, and for a minimised one).
void backendClientSize(HWND window, int* width, int* height);
void backendDestroyWindow(HWND window);

// What a window's pixel format came to: a context made on it to see it
// (kept for the first wglCreateContext), the depth and stencil bits it has,
// and what it is called in the failure line ("the display's OpenGL format").
struct BackendFormat {
    BackendContext* context;
    int depthBits, stencilBits;
    const char* name;
};
// Gives the window the format the descriptor asks for, once, and says what
// it has; the core decides whether that will do. It may leave no context
// current.
bool backendSetPixelFormat(HWND window, const PIXELFORMATDESCRIPTOR& pfd, BackendFormat* format);
// A further context for a window with a format; not made current.
BackendContext* backendCreateContext(HWND window);
// A null context releases the current one.
bool backendMakeCurrent(HWND window, BackendContext* context);
void backendDeleteContext(BackendContext* context);
// Shows the frame drawn, the current context's batched drawing included.
bool backendPresent(HWND window);

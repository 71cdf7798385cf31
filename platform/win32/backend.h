// What the Win32 core needs from the window system under it. Each backend
// defines all of these; a program links exactly one backend. A backend that
// fails says what failed through reportError (core.h) and answers false or
// null; the core then answers the Win32 call as failed.
#pragma once

#include <windows.h>

#include <cstdint>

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

// Makes the native window if there is none yet and shows or hides it.
bool backendShowWindow(HWND window, bool show);
// The native client size; the core answers 0 x 0 itself for a minimised window.
void backendClientSize(HWND window, int* width, int* height);
void backendDestroyWindow(HWND window);

// The window's pixel format, set once: true when what the window system
// gives has at least the depth and stencil bits asked for. It may leave no
// context current.
bool backendSetPixelFormat(HWND window, const PIXELFORMATDESCRIPTOR& pfd);
BackendContext* backendCreateContext(HWND window);
// A null context releases the current one.
bool backendMakeCurrent(HWND window, BackendContext* context);
void backendDeleteContext(BackendContext* context);
bool backendPresent(HWND window);

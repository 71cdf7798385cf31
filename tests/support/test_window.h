#pragma once

// Top-level windows for tests and benchmarks, made through the program's own
// Win32 calls with a class set up as the program's is.
#include <windows.h>

namespace testwin {

// An overlapped window of class `className`, registered on first use with
// `proc`, its own device context and a full repaint on resizing. A name that
// is already registered keeps the procedure it was first given, as on
// Windows. NULL when the window cannot be made.
inline HWND makeWindow(const char* className, WNDPROC proc, const char* title, int x, int y, int width, int height)
{
    WNDCLASSA wc = {};
    wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = className;
    RegisterClassA(&wc);
    return CreateWindowExA(0, className, title, WS_OVERLAPPEDWINDOW, x, y, width, height, NULL, NULL, NULL, NULL);
}

}  // namespace testwin

// The machine's own floor for the figures of the running program: the same
// window, pixel format, context, 25 ms timer and message loop, through the
// same layer, but each frame only clears and swaps. Its start, close and CPU
// per second are what the program's are compared with.
#include <windows.h>

#include <GL/gl.h>

#include "shell/pixel_format.h"

static HDC dc;
static HGLRC context;

static void bareFrame()
{
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glFlush();
    SwapBuffers(dc);
}

static LRESULT CALLBACK bareProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        dc = GetDC(window);
        setupPixelFormat(dc);
        context = wglCreateContext(dc);
        wglMakeCurrent(dc, context);
        SetTimer(window, 1, 25, NULL);
        return 0;
    case WM_DESTROY:
        wglMakeCurrent(dc, NULL);
        wglDeleteContext(context);
        KillTimer(window, 1);
        PostQuitMessage(0);
        return 0;
    case WM_SIZE: {
        RECT rect;
        GetClientRect(window, &rect);
        glViewport(0, 0, rect.right - rect.left, rect.bottom - rect.top);
        return 0;
    }
    case WM_PAINT:
        bareFrame();
        ValidateRect(window, NULL);
        return 0;
    case WM_TIMER:
        bareFrame();
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    WNDCLASSA wc = {};
    wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = bareProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
    wc.lpszClassName = "Tessavor";
    if (!RegisterClassA(&wc))
        return 1;
    HWND window = CreateWindowExA(0, "Tessavor", "Tessavor bare", WS_OVERLAPPEDWINDOW, 100, 100, 800, 600, NULL, NULL,
                                  instance, NULL);
    if (window == NULL)
        return 1;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    MSG msg;
    BOOL got;
    while ((got = GetMessageA(&msg, NULL, 0, 0)) > 0)
        DispatchMessageA(&msg);
    return got < 0 ? 1 : int(msg.wParam);
}

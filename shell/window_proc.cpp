#include "shell/window_proc.h"

#include "render/gl.h"
#include "render/renderer.h"
#include "shell/pixel_format.h"
#include "view/input.h"
#include "view/view_state.h"

// The window's own device context (CS_OWNDC) and its GL context, both alive
// from the creation message to the destroy message.
HDC hDC;
static HGLRC hRC;

// Without a stencil buffer the stencil test passes everywhere and the mirror
// image would spill over the whole window; a driver may choose such a format.
static bool contextHasStencil()
{
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    return bits >= 1;
}

// Answering -1 refuses the window: CreateWindowExA then fails and WinMain
// ends the process with a non-zero code instead of showing a window with
// no picture.
static LRESULT onCreate(HWND window)
{
    hDC = GetDC(window);
    if (hDC == NULL || !setupPixelFormat(hDC))
        return -1;
    hRC = wglCreateContext(hDC);
    if (hRC == NULL || !wglMakeCurrent(hDC, hRC) || !contextHasStencil())
        return -1;
    initGL();  // the client is still 0 x 0; the first size message sets it up again
    SetTimer(window, 1, 25, NULL);
    return 0;
}

static void onDestroy(HWND window)
{
    wglMakeCurrent(hDC, NULL);
    wglDeleteContext(hRC);
    hRC = NULL;
    KillTimer(window, 1);
    PostQuitMessage(0);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return onCreate(window);
    case WM_DESTROY:
        onDestroy(window);
        return 0;
    case WM_SIZE: {
        // The size comes from the client rectangle, not from lParam; no frame
        // here, the paint that CS_HREDRAW | CS_VREDRAW bring after it draws.
        RECT rect;
        GetClientRect(window, &rect);
        viewState.viewportHeight = rect.bottom - rect.top;
        viewState.viewportWidth = rect.right - rect.left;
        initGL();
        return 0;
    }
    case WM_PAINT:
        renderFrame();
        ValidateRect(window, NULL);
        return 0;
    case WM_KEYDOWN:
        onArrowKey(wParam);  // every key-down stops here, arrow or not
        return 0;
    case WM_TIMER:
        onTimerTick();
        return 0;
    case WM_MOUSEMOVE:
        onPointerDrag(LOWORD(lParam), HIWORD(lParam), wParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        onButtonDown(LOWORD(lParam), HIWORD(lParam));
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

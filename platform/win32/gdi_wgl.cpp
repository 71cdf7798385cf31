// Device contexts, pixel formats and WGL contexts: the rules every backend
// shares. What a format really has, and the contexts themselves, are the
// backend's.
#include "backend.h"
#include "core.h"

HDC WINAPI GetDC(HWND window)
{
    window = liveWindow(window);
    return window ? &window->dc : nullptr;
}

// There is one pixel format, number 1: whatever the backend gives for the
// descriptor's request. An OpenGL window format is all that can be asked for.
int WINAPI ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* pfd)
{
    if (dc == nullptr || liveWindow(dc->window) == nullptr || pfd == nullptr)
        return 0;
    if (!(pfd->dwFlags & PFD_SUPPORT_OPENGL) || pfd->iPixelType != PFD_TYPE_RGBA) {
        reportError("ChoosePixelFormat: only RGBA OpenGL formats are offered");
        return 0;
    }
    return 1;
}

BOOL WINAPI SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* pfd)
{
    if (dc == nullptr || pfd == nullptr || format != 1)
        return FALSE;
    HWND window = liveWindow(dc->window);
    if (window == nullptr)
        return FALSE;
    // A window's pixel format is set once.
    if (dc->pixelFormat != 0)
        return FALSE;
    // A backend learns what a format really has from a context it makes
    // current for the check, so no context is current afterwards.
    BackendFormat got = {};
    const bool made = backendSetPixelFormat(window, *pfd, &got);
    core.current = nullptr;
    if (!made)
        return FALSE;
    // Stricter than Win32, which settles for the nearest format: the mirror
    // needs every stencil bit it asks for, so a format short of the request
    // is refused.
    if (got.depthBits < pfd->cDepthBits || got.stencilBits < pfd->cStencilBits) {
        backendDeleteContext(got.context);
        reportError("SetPixelFormat: %s has a %d-bit depth buffer and a %d-bit stencil buffer, where %d and %d bits "
                    "were asked for",
                    got.name, got.depthBits, got.stencilBits, pfd->cDepthBits, pfd->cStencilBits);
        return FALSE;
    }
    dc->pixelFormat = format;
    dc->pfd = *pfd;
    dc->spare = got.context;
    return TRUE;
}

// WGL makes a context for a device context with a pixel format, and does
// not make it current.
HGLRC WINAPI wglCreateContext(HDC dc)
{
    if (dc == nullptr || liveWindow(dc->window) == nullptr || dc->pixelFormat == 0) {
        reportError("wglCreateContext: the device context has no pixel format");
        return nullptr;
    }
    // The context made to check the format is the first one asked for.
    BackendContext* native = dc->spare ? dc->spare : backendCreateContext(dc->window);
    dc->spare = nullptr;
    return native ? new HGLRC__{native} : nullptr;
}

// A null context releases the thread's current one, whatever the device context.
BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC context)
{
    if (context == nullptr) {
        if (core.current)
            backendMakeCurrent(nullptr, nullptr);
        core.current = nullptr;
        return TRUE;
    }
    if (dc == nullptr || liveWindow(dc->window) == nullptr || dc->window->native == nullptr)
        return FALSE;
    if (!backendMakeCurrent(dc->window, context->native))
        return FALSE;
    core.current = context;
    return TRUE;
}

// Deleting the current context releases it first.
BOOL WINAPI wglDeleteContext(HGLRC context)
{
    if (context == nullptr)
        return FALSE;
    if (core.current == context)
        wglMakeCurrent(nullptr, nullptr);
    backendDeleteContext(context->native);
    delete context;
    return TRUE;
}

BOOL WINAPI SwapBuffers(HDC dc)
{
    if (dc == nullptr || liveWindow(dc->window) == nullptr || dc->window->native == nullptr)
        return FALSE;
    return backendPresent(dc->window) ? TRUE : FALSE;
}

// Device contexts, pixel formats and WGL contexts.
#include "winsdl.h"

#include <algorithm>
#include <cstdlib>

HDC WINAPI GetDC(HWND window)
{
    window = liveWindow(window);
    return window ? &window->dc : nullptr;
}

// There is one pixel format, number 1: whatever SDL gives for the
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

// WINSDL_STENCIL_BITS, for tests only, replaces the stencil depth that pixel
// formats ask for, so that a display without a stencil buffer can be played.
// A display may hand out more stencil than asked for; the same setting then
// caps what SetPixelFormat's check sees, as if the display had only that.
static int stencilSetting(int asked)
{
    const char* setting = std::getenv("WINSDL_STENCIL_BITS");
    return setting && *setting ? std::atoi(setting) : asked;
}

static void requestFormat(const PIXELFORMATDESCRIPTOR& pfd)
{
    const int channel = pfd.cColorBits >= 24 ? 8 : 5;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, pfd.cAlphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, pfd.cDepthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, stencilSetting(pfd.cStencilBits));
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, (pfd.dwFlags & PFD_DOUBLEBUFFER) ? 1 : 0);
    // wglCreateContext gives the fixed-function pipeline.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

// SDL takes GL attributes only when it makes a window, so setting the format
// (re)makes the still hidden window. A context made on it tells what the
// format really has; it is kept for the wglCreateContext that follows.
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

    requestFormat(*pfd);
    if (window->sdl)
        SDL_DestroyWindow(window->sdl);
    window->sdl = nullptr;
    if (!makeSdlWindow(window, SDL_WINDOW_OPENGL)) {
        reportError("SetPixelFormat: no OpenGL window with %d depth and %d stencil bits: %s",
                    pfd->cDepthBits, pfd->cStencilBits, SDL_GetError());
        return FALSE;
    }
    SDL_GLContext check = SDL_GL_CreateContext(window->sdl);
    if (check == nullptr) {
        reportError("SetPixelFormat: no OpenGL context on this display: %s", SDL_GetError());
        return FALSE;
    }
    int stencil = 0, depth = 0;
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    stencil = std::min(stencil, stencilSetting(stencil));
    SDL_GL_MakeCurrent(window->sdl, nullptr);
    layer.current = nullptr;
    if (stencil < pfd->cStencilBits || depth < pfd->cDepthBits) {
        SDL_GL_DeleteContext(check);
        reportError("SetPixelFormat: the display's OpenGL format has %d stencil and %d depth bits, "
                    "not the %d and %d asked for",
                    stencil, depth, pfd->cStencilBits, pfd->cDepthBits);
        return FALSE;
    }
    dc->spare = check;
    dc->pixelFormat = format;
    dc->pfd = *pfd;
    return TRUE;
}

HGLRC WINAPI wglCreateContext(HDC dc)
{
    if (dc == nullptr || liveWindow(dc->window) == nullptr || dc->pixelFormat == 0) {
        reportError("wglCreateContext: the device context has no pixel format");
        return nullptr;
    }
    SDL_GLContext gl = dc->spare;
    dc->spare = nullptr;
    if (gl == nullptr) {
        // SDL makes a new context current; WGL does not.
        SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
        SDL_GLContext previous = SDL_GL_GetCurrentContext();
        gl = SDL_GL_CreateContext(dc->window->sdl);
        SDL_GL_MakeCurrent(previousWindow, previous);
        if (gl == nullptr) {
            reportError("wglCreateContext: %s", SDL_GetError());
            return nullptr;
        }
    }
    return new HGLRC__{gl};
}

BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC context)
{
    if (context == nullptr) {
        if (layer.current)
            SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
        layer.current = nullptr;
        return TRUE;
    }
    if (dc == nullptr || liveWindow(dc->window) == nullptr || dc->window->sdl == nullptr)
        return FALSE;
    if (SDL_GL_MakeCurrent(dc->window->sdl, context->gl) != 0) {
        reportError("wglMakeCurrent: %s", SDL_GetError());
        return FALSE;
    }
    // Frames follow the timer, not the display's refresh.
    SDL_GL_SetSwapInterval(0);
    layer.current = context;
    return TRUE;
}

BOOL WINAPI wglDeleteContext(HGLRC context)
{
    if (context == nullptr)
        return FALSE;
    if (layer.current == context)
        wglMakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext(context->gl);
    delete context;
    return TRUE;
}

BOOL WINAPI SwapBuffers(HDC dc)
{
    if (dc == nullptr || liveWindow(dc->window) == nullptr || dc->window->sdl == nullptr)
        return FALSE;
    SDL_GL_SwapWindow(dc->window->sdl);
    return TRUE;
}

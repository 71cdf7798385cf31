// Pixel formats, GL contexts and presentation from SDL2.
#include "sdl_backend.h"

#include <algorithm>
#include <cstdlib>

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
bool backendSetPixelFormat(HWND window, const PIXELFORMATDESCRIPTOR& pfd)
{
    requestFormat(pfd);
    if (sdlWindow(window))
        SDL_DestroyWindow(sdlWindow(window));
    if (!makeSdlWindow(window, SDL_WINDOW_OPENGL)) {
        reportError("SetPixelFormat: no OpenGL window with %d depth and %d stencil bits: %s", pfd.cDepthBits,
                    pfd.cStencilBits, SDL_GetError());
        return false;
    }
    SDL_GLContext check = SDL_GL_CreateContext(window->native->sdl);
    if (check == nullptr) {
        reportError("SetPixelFormat: no OpenGL context on this display: %s", SDL_GetError());
        return false;
    }
    int stencil = 0, depth = 0;
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    stencil = std::min(stencil, stencilSetting(stencil));
    SDL_GL_MakeCurrent(window->native->sdl, nullptr);
    layer.current = nullptr;
    if (stencil < pfd.cStencilBits || depth < pfd.cDepthBits) {
        SDL_GL_DeleteContext(check);
        reportError("SetPixelFormat: the display's OpenGL format has %d stencil and %d depth bits, "
                    "not the %d and %d asked for",
                    stencil, depth, pfd.cStencilBits, pfd.cDepthBits);
        return false;
    }
    window->native->spare = check;
    return true;
}

BackendContext* backendCreateContext(HWND window)
{
    SDL_GLContext gl = window->native->spare;
    window->native->spare = nullptr;
    if (gl == nullptr) {
        // SDL makes a new context current; WGL does not.
        SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
        SDL_GLContext previous = SDL_GL_GetCurrentContext();
        gl = SDL_GL_CreateContext(window->native->sdl);
        SDL_GL_MakeCurrent(previousWindow, previous);
        if (gl == nullptr) {
            reportError("wglCreateContext: %s", SDL_GetError());
            return nullptr;
        }
    }
    return new BackendContext{gl};
}

bool backendMakeCurrent(HWND window, BackendContext* context)
{
    if (context == nullptr) {
        SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
        return true;
    }
    if (window->native->sdl == nullptr)
        return false;
    if (SDL_GL_MakeCurrent(window->native->sdl, context->gl) != 0) {
        reportError("wglMakeCurrent: %s", SDL_GetError());
        return false;
    }
    // Frames follow the timer, not the display's refresh.
    SDL_GL_SetSwapInterval(0);
    return true;
}

void backendDeleteContext(BackendContext* context)
{
    SDL_GL_DeleteContext(context->gl);
    delete context;
}

bool backendPresent(HWND window)
{
    if (window->native->sdl == nullptr)
        return false;
    SDL_GL_SwapWindow(window->native->sdl);
    return true;
}

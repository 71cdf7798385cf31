// Pixel formats, GL contexts and presentation from SDL2.
#include "sdl_backend.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

static bool onWayland()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "wayland") == 0;
}

// No usable OpenGL is one line, whatever the cause: the library SDL opens
// for the window system missing, or no driver behind it (none installed,
// none that loads, no memory for one, the server refusing the indirect
// context asked for instead). It names the library and what brings it and
// Mesa's drivers on Debian.
static bool noUsableOpenGL(const char* what, const std::string& why)
{
    const bool egl = onWayland();
    reportError("SetPixelFormat: no usable OpenGL: %s %s (%s); install Debian's %s", egl ? "libEGL.so.1" : "libGL.so.1",
                what, why.c_str(),
                egl ? "libegl1, libegl-mesa0 and libgl1-mesa-dri" : "libgl1, libglx-mesa0 and libgl1-mesa-dri");
    return false;
}

// Whether the display has an OpenGL window of any format at all. With the
// loader there but no vendor library behind it (Mesa's libGLX_mesa.so.0 or
// libEGL_mesa.so.0, which the package only recommends) no format is found,
// and the fault is the missing driver, not the format asked for.
static bool anyFormatFound()
{
    SDL_GL_ResetAttributes();
    for (SDL_GLattr least : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE, SDL_GL_DEPTH_SIZE})
        SDL_GL_SetAttribute(least, 0);
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (probe)
        SDL_DestroyWindow(probe);
    return probe != nullptr;
}

// Mesa says why it failed in lines of its own (some whatever LIBGL_DEBUG
// asks) before the program's one: while the library loads and the format is
// made they go nowhere, unless the user asks for them with LIBGL_DEBUG or
// EGL_LOG_LEVEL. Answers the descriptor that keeps stderr, or -1.
static int hideLibraryLines()
{
    if (std::getenv("LIBGL_DEBUG") || std::getenv("EGL_LOG_LEVEL"))
        return -1;
    std::fflush(stderr);
    const int kept = fcntl(2, F_DUPFD_CLOEXEC, 3);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (kept >= 0 && nowhere >= 0)
        dup2(nowhere, 2);
    if (nowhere >= 0)
        close(nowhere);
    return nowhere >= 0 ? kept : -1;
}

static void showLibraryLines(int kept)
{
    if (kept < 0)
        return;
    dup2(kept, 2);
    close(kept);
}

// SDL takes GL attributes only when it makes a window, so setting the format
// (re)makes the still hidden window. A context made on it tells what the
// format really has. A request X refuses meanwhile is GLX's, and the
// format's failure.
bool backendSetPixelFormat(HWND window, const PIXELFORMATDESCRIPTOR& pfd, BackendFormat* format)
{
    requestFormat(pfd);
    const int hidden = hideLibraryLines();
    watchFormatErrors();
    const bool loaded = SDL_GL_LoadLibrary(nullptr) == 0;
    if (loaded && sdlWindow(window))
        SDL_DestroyWindow(sdlWindow(window));
    const bool made = loaded && makeSdlWindow(window, SDL_WINDOW_OPENGL);
    const std::string why = made ? "" : SDL_GetError();
    const bool driverFound = made || !loaded || anyFormatFound();
    SDL_GLContext check = made ? SDL_GL_CreateContext(window->native->sdl) : nullptr;
    const std::string refused = formatErrorsSeen();
    showLibraryLines(hidden);
    // SDL's loader on X checks the server for GLX first, and fails as if the
    // library were missing; no package on this machine can help then.
    if (!loaded && !onWayland() && !serverHasGlx()) {
        const char* display = std::getenv("DISPLAY");
        reportError("SetPixelFormat: no usable OpenGL: the X server %s has no GLX, the extension OpenGL draws through "
                    "on X",
                    display ? display : "");
        return false;
    }
    if (!loaded)
        return noUsableOpenGL("cannot be loaded", SDL_GetError());
    if (!driverFound)
        return noUsableOpenGL(onWayland() ? "finds no driver for this display, such as Mesa's libEGL_mesa.so.0"
                                          : "finds no driver for this display, such as Mesa's libGLX_mesa.so.0",
                              refused.empty() ? why : refused);
    if (!made) {
        reportError("SetPixelFormat: no OpenGL window with a %d-bit depth buffer and a %d-bit stencil buffer: %s",
                    pfd.cDepthBits, pfd.cStencilBits, refused.empty() ? why.c_str() : refused.c_str());
        return false;
    }
    if (check == nullptr || !refused.empty()) {
        if (check)
            SDL_GL_DeleteContext(check);
        return noUsableOpenGL("gives no OpenGL context on this display", refused.empty() ? SDL_GetError() : refused);
    }
    int stencil = 0, depth = 0;
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_MakeCurrent(window->native->sdl, nullptr);
    window->native->formatSet = true;
    window->native->format = pfd;
    *format = {new BackendContext{check}, depth, std::min(stencil, stencilSetting(stencil)),
               "the display's OpenGL format"};
    return true;
}

// The surface the window's GL draws to now.
static SDL_Window* drawable(HWND window)
{
    return window->native->offscreen ? window->native->standIn : window->native->sdl;
}

// A minimised window's client is 0 x 0, so nothing drawn can be seen, yet its
// GL buffers keep their full size and every frame would still clear and
// present all of them. Its context draws to a hidden 1 x 1 window of the same
// format instead until the window is restored; the program's calls, and the
// frames they make, go on as before. Without a stand-in it draws as it did.
void drawOffscreen(HWND window, bool offscreen)
{
    BackendWindow* native = window->native;
    if (native == nullptr || native->sdl == nullptr || native->offscreen == offscreen || !native->formatSet)
        return;
    if (offscreen && native->standIn == nullptr) {
        requestFormat(native->format);
        native->standIn = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (native->standIn == nullptr)
            return;
    }
    SDL_Window* from = drawable(window);
    native->offscreen = offscreen;
    // A context current on the window moves with it.
    SDL_GLContext current = SDL_GL_GetCurrentContext();
    if (current && SDL_GL_GetCurrentWindow() == from && SDL_GL_MakeCurrent(drawable(window), current) != 0) {
        native->offscreen = !offscreen;
        SDL_GL_MakeCurrent(from, current);
    }
}

BackendContext* backendCreateContext(HWND window)
{
    // SDL makes a new context current; WGL does not.
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    watchFormatErrors();
    SDL_GLContext gl = SDL_GL_CreateContext(window->native->sdl);
    const std::string refused = formatErrorsSeen();
    SDL_GL_MakeCurrent(previousWindow, previous);
    if (gl == nullptr || !refused.empty()) {
        if (gl)
            SDL_GL_DeleteContext(gl);
        reportError("wglCreateContext: %s", refused.empty() ? SDL_GetError() : refused.c_str());
        return nullptr;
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
    if (SDL_GL_MakeCurrent(drawable(window), context->gl) != 0) {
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
    SDL_GL_SwapWindow(drawable(window));
    return true;
}

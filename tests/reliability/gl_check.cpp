// A GL library for the program under test: handed to SDL as its GL driver
// (SDL_OPENGL_LIBRARY), it forwards everything to the system's libGL, which
// it links, except glXSwapBuffers. There, before the frame is shown, it reads
// and counts every pending GL error and compares the frame's viewport with
// the window's real size, and writes what it found into the report file
// named by GL_CHECK_REPORT.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "gl_check_report.h"

static GlCheckReport* openReport()
{
    static GlCheckReport* report = nullptr;
    static bool tried = false;
    if (tried)
        return report;
    tried = true;
    const char* path = std::getenv("GL_CHECK_REPORT");
    int fd = path ? open(path, O_RDWR) : -1;
    if (fd < 0)
        return nullptr;
    void* p = mmap(nullptr, sizeof(GlCheckReport), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    report = p == MAP_FAILED ? nullptr : static_cast<GlCheckReport*>(p);
    return report;
}

static std::uint64_t nowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::uint64_t(t.tv_sec) * 1000 + std::uint64_t(t.tv_nsec) / 1000000;
}

extern "C" __attribute__((visibility("default"))) void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    using Swap = void (*)(Display*, GLXDrawable);
    // The libGL this library links, not this library again.
    static Swap realSwap =
        reinterpret_cast<Swap>(dlsym(dlopen("libGL.so.1", RTLD_NOW | RTLD_NOLOAD), "glXSwapBuffers"));
    static std::uint64_t overflowSince = 0;

    if (GlCheckReport* report = openReport()) {
        for (GLenum error; (error = glGetError()) != GL_NO_ERROR;) {
            if (report->glErrors++ == 0)
                report->firstError = error;
        }
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        Window root;
        int x, y;
        unsigned width = 0, height = 0, border, depth;
        XGetGeometry(display, drawable, &root, &x, &y, &width, &height, &border, &depth);
        const bool overflow = viewport[0] < 0 || viewport[1] < 0 ||
                              viewport[0] + viewport[2] > int(width) || viewport[1] + viewport[3] > int(height);
        if (overflow) {
            const std::uint64_t now = nowMs();
            if (overflowSince == 0)
                overflowSince = now;
            report->overflowFrames++;
            if (now - overflowSince > report->longestOverflowMs)
                report->longestOverflowMs = now - overflowSince;
        } else {
            overflowSince = 0;
        }
        for (int i = 0; i < 4; i++)
            report->viewport[i] = viewport[i];
        report->window[0] = int(width);
        report->window[1] = int(height);
        __atomic_add_fetch(&report->frames, 1, __ATOMIC_RELEASE);
    }
    realSwap(display, drawable);
}

// SDL asks for GLX functions by name too; the swap it gets must be this one.
using ProcAddress = void (*)();
static ProcAddress lookUp(const char* realName, const GLubyte* name)
{
    if (name && std::strcmp(reinterpret_cast<const char*>(name), "glXSwapBuffers") == 0)
        return reinterpret_cast<ProcAddress>(&glXSwapBuffers);
    using Get = ProcAddress (*)(const GLubyte*);
    Get real = reinterpret_cast<Get>(dlsym(dlopen("libGL.so.1", RTLD_NOW | RTLD_NOLOAD), realName));
    return real ? real(name) : nullptr;
}

extern "C" __attribute__((visibility("default"))) ProcAddress glXGetProcAddressARB(const GLubyte* name)
{
    return lookUp("glXGetProcAddressARB", name);
}

extern "C" __attribute__((visibility("default"))) ProcAddress glXGetProcAddress(const GLubyte* name)
{
    return lookUp("glXGetProcAddress", name);
}

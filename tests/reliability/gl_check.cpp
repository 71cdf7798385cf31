// Preloaded into the program under test (LD_PRELOAD), beside whatever GL
// libraries it links: after every buffer swap it reads and counts every
// pending GL error, compares the frame's viewport with the window's real
// size and keeps the frame's turn, all in the report file named by
// GL_CHECK_REPORT.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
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
    int fd = path ? open(path, O_RDWR | O_CLOEXEC) : -1;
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

void frameShown(const FrameTurn& turn)
{
    static std::uint64_t overflowSince = 0;
    GlCheckReport* report = openReport();
    if (report == nullptr)
        return;

    for (GLenum error; (error = glGetError()) != GL_NO_ERROR;) {
        if (report->glErrors++ == 0)
            report->firstError = error;
    }
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    Window root;
    int x, y;
    unsigned width = 0, height = 0, border, depth;
    XGetGeometry(glXGetCurrentDisplay(), glXGetCurrentDrawable(), &root, &x, &y, &width, &height, &border, &depth);
    const bool overflow = viewport[0] < 0 || viewport[1] < 0 || viewport[0] + viewport[2] > int(width) ||
                          viewport[1] + viewport[3] > int(height);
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
    report->turns[report->frames % GlCheckReport::turnsKept] = turn;
    __atomic_add_fetch(&report->frames, 1, __ATOMIC_RELEASE);
}

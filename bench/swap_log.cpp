// Preloaded into the program by bench/run-figures: logs every buffer swap,
// one line "monotonic_ns realtime_ns angleY angleX", to the file named by
// TESSAVOR_SWAP_LOG. The angles are the last ones handed to glRotatef about
// the vertical and the X axis, i.e. those of the frame just swapped: a timer
// tick shows as angleY + 0.5, a vertical drag as a change of angleX alone.
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

struct SDL_Window;

static int logFile = -2;
static char buffer[8192];
static size_t used;
static bool firstWritten;
static float angleY, angleX;

static void flush()
{
    if (logFile >= 0 && used > 0 && write(logFile, buffer, used) < 0)
        logFile = -1;
    used = 0;
}

__attribute__((destructor)) static void finish()
{
    flush();
}

static long long nanoseconds(clockid_t clock)
{
    timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

extern "C" void SDL_GL_SwapWindow(SDL_Window* window)
{
    static auto real = reinterpret_cast<void (*)(SDL_Window*)>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    real(window);
    const long long mono = nanoseconds(CLOCK_MONOTONIC), real_ns = nanoseconds(CLOCK_REALTIME);
    if (logFile == -2) {
        const char* path = std::getenv("TESSAVOR_SWAP_LOG");
        logFile = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    }
    if (logFile < 0)
        return;
    if (sizeof(buffer) - used < 128)
        flush();
    used += size_t(std::snprintf(buffer + used, sizeof(buffer) - used, "%lld %lld %.9g %.9g\n", mono,
                                 real_ns, double(angleY), double(angleX)));
    // The first frame is written at once: the start-up figure needs it even
    // if the run is cut short.
    if (!firstWritten) {
        firstWritten = true;
        flush();
    }
}

extern "C" void glRotatef(float angle, float x, float y, float z)
{
    static auto real = reinterpret_cast<void (*)(float, float, float, float)>(dlsym(RTLD_NEXT, "glRotatef"));
    if (x == 0 && y == 1 && z == 0)
        angleY = angle;
    else if (x == 1 && y == 0 && z == 0)
        angleX = angle;
    real(angle, x, y, z);
}

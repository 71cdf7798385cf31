// Preloaded into the program by bench/run-figures: logs every buffer swap,
// one line "monotonic_ns realtime_ns angleY angleX", to the file named by
// TESSAVOR_SWAP_LOG. The angles are those of the frame just swapped: a timer
// tick shows as angleY + 0.5, a vertical drag as a change of angleX alone.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "frame_hook.h"

static int logFile = -2;
static char buffer[8192];
static size_t used;
static bool firstWritten;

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

void frameShown(const FrameTurn& turn)
{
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
                                 real_ns, double(turn.angleY), double(turn.angleX)));
    // The first frame is written at once: the start-up figure needs it even
    // if the run is cut short.
    if (!firstWritten) {
        firstWritten = true;
        flush();
    }
}

/*
 * Polls a window's client area, pausing 2 ms between grabs, and counts the changes of its picture
 * until enough are seen or time is up. It reaches the desktop only through the two functions it is
 * given, and keeps nothing between calls.
 */
#include "screen.h"

namespace screen {

using process::secondsSince;
using process::sleepSeconds;

Shot nextFrames(Locate geometry, Capture grab, unsigned long window, int frames, double seconds, Geometry* where,
                Clock::time_point* shownAfter)
{
    const Clock::time_point start = Clock::now();
    Geometry g = geometry(window);
    Clock::time_point lastGrab = Clock::now(), thisGrab = lastGrab;
    // The baseline: what is already on screen is not counted as a new frame.
    Shot last = grab(g);
    int seen = 0;
    while (secondsSince(start) < seconds) {
        sleepSeconds(0.002);
        const Geometry now = geometry(window);
        lastGrab = thisGrab;
        // Stamped before the grab. If grabs stamped at 10 and 14 ms differ, the new frame came
        // after 10, which is what `shownAfter` gets.
        thisGrab = Clock::now();
        Shot shot = grab(now);
        // A move or resize changes the pixels without a new frame, so the count starts again from
        // this picture.
        if (now.x != g.x || now.y != g.y || now.width != g.width || now.height != g.height || shot.empty()) {
            g = now;
            last = std::move(shot);
            seen = 0;
            continue;
        }
        // A black picture doesn't replace `last`, so the same picture coming back after it isn't
        // counted as new.
        if (shot.rgb == last.rgb || shot.allBlack())
            continue;
        last = std::move(shot);
        if (++seen >= frames) {
            if (where)
                *where = g;
            // The grab before this one still showed the picture before it.
            if (shownAfter)
                *shownAfter = lastGrab;
            return last;
        }
    }
    return {};
}

}  // namespace screen

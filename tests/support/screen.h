#pragma once

// A window as either desktop shows it: its client area's place on the
// screen, and the frames seen there as the program presents them.
#include "picture.h"
#include "process.h"

namespace screen {

using picture::Shot;
using process::Clock;

struct Geometry {
    unsigned long window = 0;   // the desktop's own name for the window
    int x = 0, y = 0;           // client area on the screen
    int width = 0, height = 0;
    bool viewable = false;
};

// A desktop's ways of finding the window's geometry and of reading what the
// screen shows over a client area (empty when it cannot be read).
using Locate = Geometry (*)(unsigned long window);
using Capture = Shot (*)(const Geometry& g);

// The picture once the program has presented `frames` new ones since the
// call, seen as changes of the client area's pixels while the window kept
// its place and size: a frame drawn after the call began shows whatever
// reached the program before it, and the second one after is surely such a
// frame. All-black pictures, as before the first frame, do not count. The
// geometry it was read at goes to `where`, and to `shownAfter` a time before
// which the frame it shows was not yet on the screen; empty after `seconds`.
Shot nextFrames(Locate locate, Capture capture, unsigned long window, int frames, double seconds,
                Geometry* where = nullptr, Clock::time_point* shownAfter = nullptr);

}  // namespace screen

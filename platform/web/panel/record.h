#pragma once

// The program's GL 1.1 calls of one frame as it made them, kept through the
// subset's tap while the page's panel watches; nothing is kept, and the tap
// is unset, while it does not.

#include "calls.h"
#include "state.h"

#include <vector>

struct Gl11Frame {
    Gl11State start;  // the state the frame's first call met
    std::vector<Gl11Call> calls;
    std::vector<int> heldBack;  // the calls kept but never made, in order
    std::vector<int> triangles;  // the five counts of Gl11Triangles met by each call, and after the last
};

// What became of the triangles of calls `first` to `last` of `frame`.
Gl11Triangles trianglesOf(const Gl11Frame& frame, int first, int last);

// Whether call `i` of `frame` was held back.
bool heldBack(const Gl11Frame& frame, int i);

// The frame under way.
extern Gl11Frame recordedFrame;

// Starts keeping the calls, from the next one on, or stops.
void recordFrames(bool on);

// While recording: each frame at its first call, before it is made, and at
// its swap, the swap kept last.
extern void (*frameBegun)();
extern void (*frameDone)(const Gl11Frame& frame);
// While recording: each call at its entry point, before it is made, the
// swap included; false holds it back, and it is kept so marked.
extern bool (*callMet)(const Gl11Call& call);

// Set while the panel makes calls of its own (a frame drawn again, the
// stencil mark): they pass the tap unkept.
extern bool panelCalling;

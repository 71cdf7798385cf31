#pragma once

// The "without it" switches, one a row of tools/passes/without: while one
// is on, the panel's tap holds back that one call of the program's at that
// place in every frame, and the frame is drawn as it would be without it.
// All are off at start.

#include "passes.h"

struct WithoutStep {
    const char* id;
    const char* part;      // setup, stencil, reflection, cube or floor
    const char* call;      // its name
    const char* argument;  // a text within its arguments
    const char* occurrence;
    const char* state;     // where the tools picture it
};

int withoutSteps();
const WithoutStep& withoutStep(int k);

// Turns switch `k` on or off; any other k leaves them all as they are.
void setWithout(int k, bool on);
void allWithoutOff();
bool anyWithout();

// At a frame's first call: the calls are counted again from there.
void withoutFrameBegun();
// Whether `call`, met in `part` of the frame, is the one a switch on holds
// back; a call is counted within its part whether or not it is held back.
bool withoutHolds(const Gl11Call& call, FramePart part);
// The switches `frame` was drawn with, as the calls it held back tell: bit
// k for row k whose call it held back (the table has fewer than 32 rows).
unsigned withoutHeldIn(const Gl11Frame& frame);

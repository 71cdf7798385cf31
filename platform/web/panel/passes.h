#pragma once

#include "record.h"

// The parts of a frame, by the rule in tools/passes/pass_ends: the set-up
// (every call before the first pass starts, the call it starts after
// included), the mirror's four passes, and what follows the last.
enum FramePart { partSetup, partStencil, partReflection, partCube, partFloor, partAfter };

// Where a frame's calls have got to, met one by one.
struct FrameParts {
    int pass = 0;          // the pass looked for, 4 once all have ended
    bool started = false;  // it has met the call it starts after
};

// The part `call` falls in, the next call of a frame met by `parts`, which
// moves on; `ended` says whether the call ends its pass.
FramePart framePart(FrameParts& parts, const Gl11Call& call, bool& ended);

// Whether `call` is `name`(... `argument` ...), by the call's text.
bool callMatches(const Gl11Call& call, Gl11Name name, const char* argument);

// The name a call has in calls.h (gluLookAt, SwapBuffers); false when none has it.
bool callName(const char* text, Gl11Name& name);

// The call of `frame` after which each of the mirror's four passes has done
// its drawing; false when the frame is not drawn in the four passes.
bool passEnds(const Gl11Frame& frame, int ends[4]);

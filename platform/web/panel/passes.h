#pragma once

#include "record.h"
#include "state.h"

// The parts of a frame, by the rule in tools/passes/pass_starts: the set-up
// (every call before the first pass starts), the mirror's four passes, and
// what follows the last.
enum FramePart { partSetup, partStencil, partReflection, partCube, partFloor, partAfter };

// Where a frame's calls have got to, met one by one.
struct FrameParts {
    int part = partSetup;  // the part the calls are in
};

// The part `call` falls in, the next call of a frame met by `parts`, which
// moves on.
FramePart framePart(FrameParts& parts, const Gl11Call& call);

// Whether `call` is `name`(... `argument` ...), by the call's text.
bool callMatches(const Gl11Call& call, Gl11Name name, const char* argument);

// The name a call has in calls.h (gluLookAt, SwapBuffers); false when none has it.
bool callName(const char* text, Gl11Name& name);

// The last call of each of the mirror's four passes in `frame`, after which
// the pass has done its drawing; false when the frame is not drawn in the
// four passes, each of at least one call, and what follows them.
bool passEnds(const Gl11Frame& frame, int ends[4]);

// Whether the eye is under the plane y = 0 of the model-view's space, as it
// is under the floor when the floor is drawn; the matrix turns and moves.
bool eyeBelow(const Gl11Matrix& m);

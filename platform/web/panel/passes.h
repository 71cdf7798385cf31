#pragma once

#include "record.h"

// The call of `frame` after which each of the mirror's four passes has done
// its drawing, by the rule in tools/passes/pass_ends; false when the frame
// is not drawn in the four passes.
bool passEnds(const Gl11Frame& frame, int ends[4]);

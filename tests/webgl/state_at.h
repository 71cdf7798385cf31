#pragma once

#include "record.h"
#include "replay.h"
#include "state.h"

// The state a kept frame's call `i` met: the frame made again through the
// subset from its start, the calls a switch held back left out.
inline Gl11State stateAt(const Gl11Frame& frame, int i)
{
    gl11Restore(frame.start);
    for (int k = 0; k < i; k++)
        if (!heldBack(frame, k))
            replayCall(frame.calls[size_t(k)]);
    return gl11Snapshot();
}

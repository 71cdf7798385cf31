// The panel's tap on the subset: it keeps each call, and holds back those
// the panel asks it to.
#include "record.h"

#include <algorithm>

Gl11Frame recordedFrame;
void (*frameBegun)() = nullptr;
void (*frameDone)(const Gl11Frame& frame) = nullptr;
bool (*callMet)(const Gl11Call& call) = nullptr;
bool panelCalling = false;

bool heldBack(const Gl11Frame& frame, int i)
{
    return std::find(frame.heldBack.begin(), frame.heldBack.end(), i) != frame.heldBack.end();
}

// The tap's answer for a call: true lets it go ahead, false keeps it from being made. Calls of the
// panel's own leave at once, unkept and unasked about.
static bool keep(const Gl11Call& call)
{
    if (panelCalling)
        return true;
    // An empty list means a new frame, since both the swap and recordFrames clear it.
    if (recordedFrame.calls.empty()) {
        if (frameBegun)
            frameBegun();
        recordedFrame.start = gl11Snapshot();
        recordedFrame.heldBack.clear();
    }
    // callMet is asked about the swap too, but cannot hold it back.
    const bool made = callMet == nullptr || callMet(call) || call.name == gl11SwapBuffers;
    // The index is taken before the push: a frame's first call, held back, is noted as 0.
    if (!made)
        recordedFrame.heldBack.push_back(int(recordedFrame.calls.size()));
    recordedFrame.calls.push_back(call);
    if (call.name == gl11SwapBuffers) {
        if (frameDone)
            frameDone(recordedFrame);
        recordedFrame.calls.clear();
    }
    return made;
}

void recordFrames(bool on)
{
    recordedFrame.calls.clear();
    gl11Tap = on ? keep : nullptr;
}

// The panel's tap on the subset: it keeps each call, and holds back those
// the panel asks it to.
#include "record.h"

#include <algorithm>

// Splits the subset's stream of calls into frames: an empty call list means the next call starts
// one, and the swap ends it and hands it to frameDone. Calls made while panelCalling is set go
// through unkept.
Gl11Frame recordedFrame;
void (*frameBegun)() = nullptr;
void (*frameDone)(const Gl11Frame& frame) = nullptr;
bool (*callMet)(const Gl11Call& call) = nullptr;
bool panelCalling = false;

bool heldBack(const Gl11Frame& frame, int i)
{
    return std::find(frame.heldBack.begin(), frame.heldBack.end(), i) != frame.heldBack.end();
}

// The counts are running totals, five to a call, so a range's share is the set at last + 1 less
// the set at first: for calls 2 to 3, entries 20 to 24 less 10 to 14.
Gl11Triangles trianglesOf(const Gl11Frame& frame, int first, int last)
{
    const int* a = &frame.triangles[size_t(5 * first)];
    const int* b = &frame.triangles[size_t(5 * (last + 1))];
    return {b[0] - a[0], b[1] - a[1], b[2] - a[2], b[3] - a[3], b[4] - a[4]};
}

static void keepCounts()
{
    const Gl11Triangles t = gl11Triangles();
    for (int n : {t.drawn, t.culled, t.outside, t.cut, t.edgeOn})
        recordedFrame.triangles.push_back(n);
}

static bool keep(const Gl11Call& call)
{
    if (panelCalling)
        return true;
    if (recordedFrame.calls.empty()) {
        if (frameBegun)
            frameBegun();
        recordedFrame.start = gl11Snapshot();
        recordedFrame.heldBack.clear();
        recordedFrame.triangles.clear();
    }
    keepCounts();
    // The swap is made whatever callMet answers, as it is what closes the frame.
    const bool made = callMet == nullptr || callMet(call) || call.name == gl11SwapBuffers;
    if (!made)
        recordedFrame.heldBack.push_back(int(recordedFrame.calls.size()));
    recordedFrame.calls.push_back(call);
    if (call.name == gl11SwapBuffers) {
        keepCounts();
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
    gl11CountTriangles(on);
}

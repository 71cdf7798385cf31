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

Gl11Triangles trianglesOf(const Gl11Frame& frame, int first, int last)
{
    const Gl11Triangles& a = frame.triangles[size_t(first)];
    const Gl11Triangles& b = frame.triangles[size_t(last + 1)];
    Gl11Triangles t;
    t.drawn = b.drawn - a.drawn;
    t.culled = b.culled - a.culled;
    t.outside = b.outside - a.outside;
    t.cut = b.cut - a.cut;
    t.edgeOn = b.edgeOn - a.edgeOn;
    return t;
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
    recordedFrame.triangles.push_back(gl11Triangles());
    const bool made = callMet == nullptr || callMet(call) || call.name == gl11SwapBuffers;
    if (!made)
        recordedFrame.heldBack.push_back(int(recordedFrame.calls.size()));
    recordedFrame.calls.push_back(call);
    if (call.name == gl11SwapBuffers) {
        recordedFrame.triangles.push_back(gl11Triangles());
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

// The panel's tap on the subset: it keeps each call, and holds none back.
#include "record.h"

Gl11Frame recordedFrame;
void (*frameBegun)() = nullptr;
void (*frameDone)(const Gl11Frame& frame) = nullptr;
bool panelCalling = false;

static bool keep(const Gl11Call& call)
{
    if (panelCalling)
        return true;
    if (recordedFrame.calls.empty()) {
        if (frameBegun)
            frameBegun();
        recordedFrame.start = gl11Snapshot();
    }
    recordedFrame.calls.push_back(call);
    if (call.name == gl11SwapBuffers) {
        if (frameDone)
            frameDone(recordedFrame);
        recordedFrame.calls.clear();
    }
    return true;
}

void recordFrames(bool on)
{
    recordedFrame.calls.clear();
    gl11Tap = on ? keep : nullptr;
}

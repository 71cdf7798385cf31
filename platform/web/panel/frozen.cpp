// The frozen frame handed to the page's tools (platform/web/tools, loaded
// by history.js as a frame is first frozen), which draw its depth and
// stencil pictures and a pixel's history on the CPU: the frame as bytes
// (frame_bytes.h) and the chosen call, kept on the page until they are in.
#include "history.h"

#include "frame_bytes.h"

#include <emscripten.h>

// Told to history.js once it is in: until then window.tessavorHistory is
// the page's element of that id.
EM_JS(void, handFrame, (const unsigned char* bytes, int size), {
    var frame = HEAPU8.slice(bytes, bytes + size);
    window['tessavorFrozen'] = {'frame': frame, 'chosen': -1};
    if (window['tessavorHistory']['frozen'])
        window['tessavorHistory']['frozen']();
});

EM_JS(void, handChosen, (int call), {
    window['tessavorFrozen']['chosen'] = call;
    if (window['tessavorHistory']['chosen'])
        window['tessavorHistory']['chosen']();
});

void historyFrozen(const Gl11Frame* frame)
{
    const std::vector<unsigned char> bytes = frameBytes(*frame);
    handFrame(bytes.data(), int(bytes.size()));
}

void historyChosen(int call)
{
    handChosen(call);
}

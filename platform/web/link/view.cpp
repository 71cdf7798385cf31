// What the page's link reads of the program: its record, as its own input
// rules left it, and never written. The link reaches a view through input
// alone (link.js); this is how it knows where it stands and when it is there.
#include "view/view_state.h"

#include <emscripten/emscripten.h>

extern "C" {

// The record's values in the link's order: the turn (about the vertical
// axis, then the tilt), the scene's move, the cube's place, and the client
// area's size, 0 before the program's first size message.
EMSCRIPTEN_KEEPALIVE float linkView(int field)
{
    const float values[] = {viewState.angleY,       viewState.angleX,        viewState.sceneOffsetX,
                            viewState.sceneOffsetY, viewState.cubeX,         viewState.cubeY,
                            float(viewState.viewportWidth), float(viewState.viewportHeight)};
    return field >= 0 && field < 8 ? values[field] : 0;
}

}  // extern "C"

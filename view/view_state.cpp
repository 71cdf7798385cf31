#include "view/view_state.h"

ViewState viewState = {
    -0.2f,  // sceneOffsetX
    0.0f,   // sceneOffsetY
    30.0f,  // angleY
    30.0f,  // angleX
    0.0f,   // cubeX
    0.9f,   // cubeY
    0, 0,   // viewport
    0, 0,   // last pointer position
};

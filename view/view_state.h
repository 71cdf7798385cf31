#pragma once

// Everything that changes while the program runs, in one record: written by
// the input rules and by the shell's size message, read by the renderer;
// every frame is drawn from it alone. Defined with its initial values in
// view_state.cpp.
struct ViewState {
    float sceneOffsetX;   // scene units, screen horizontal
    float sceneOffsetY;   // scene units, screen vertical
    float angleY;         // degrees in [0, 360), turn about the view's vertical axis
    float angleX;         // degrees in [0, 360), tilt about the scene's X axis
    float cubeX;          // scene units, centre of the cube
    float cubeY;          // scene units, height of the cube's centre above the floor
    int viewportWidth;    // client pixels; 0 before the first size message and while minimised
    int viewportHeight;
    int lastMouseX;       // client pixels at the last press or accepted drag step
    int lastMouseY;       // downwards positive
};

extern ViewState viewState;

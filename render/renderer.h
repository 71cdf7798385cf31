#pragma once

#include <windows.h>

// What the renderer reads but does not own is declared here, so that render/
// needs nothing above it; each is defined where it is owned.

// Everything that changes while the program runs: defined with its initial
// values and written by view/ (and the shell's size message), read here;
// every frame is drawn from this record alone.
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

// The window's device context, defined and owned by the shell; frames are
// presented to it.
extern HDC hDC;

void initGL();
void renderFrame();
void drawReflectedScene();

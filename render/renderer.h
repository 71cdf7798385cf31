#pragma once

#include <windows.h>

#include "view/view_state.h"

// The window's device context, defined and owned by the shell; frames are
// presented to it.
extern HDC hDC;

void initGL();
void renderFrame();
void drawReflectedScene();

#pragma once

#include <windows.h>

// How time and the user move the picture. Each rule changes the view state
// and either draws a frame at once or leaves that to the next tick.
void onTimerTick();
void onButtonDown(int x, int y);
void onPointerDrag(int x, int y, WPARAM buttons);
void onArrowKey(WPARAM key);

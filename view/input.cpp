#include "view/input.h"

#include <cmath>

#include "render/renderer.h"
#include "view/view_state.h"

// A single-precision angle that only grows stops turning at 2^23 degrees, where
// a 0.5 step no longer changes it, and loses the precision a rotation needs long
// before. Reducing the exact double result into [0, 360) before rounding it once
// keeps every picture the same and the spin going for ever.
static float storedAngle(double degrees)
{
    double reduced = std::fmod(degrees, 360.0);
    if (reduced < 0.0)
        reduced += 360.0;
    float stored = static_cast<float>(reduced);
    return stored >= 360.0f ? 0.0f : stored;
}

void onTimerTick()
{
    viewState.angleY = storedAngle(double(viewState.angleY) + 0.5);
    renderFrame();
}

void onButtonDown(int x, int y)
{
    viewState.lastMouseX = x;
    viewState.lastMouseY = y;
}

void onPointerDrag(int x, int y, WPARAM buttons)
{
    // Only a drag with exactly one of the two buttons counts: both buttons, the
    // middle button or a held Shift or Ctrl leave everything, the anchor too.
    if (buttons != MK_LBUTTON && buttons != MK_RBUTTON)
        return;

    const int dx = x - viewState.lastMouseX;
    const int dy = y - viewState.lastMouseY;

    if (buttons == MK_RBUTTON) {
        // Window Y grows downwards and scene Y upwards.
        viewState.sceneOffsetX = static_cast<float>(double(viewState.sceneOffsetX) + dx / 50.0);
        viewState.sceneOffsetY = static_cast<float>(double(viewState.sceneOffsetY) - dy / 50.0);
    } else {
        viewState.angleY = storedAngle(double(viewState.angleY) + dx / 5.0);
        viewState.angleX = storedAngle(double(viewState.angleX) + dy / 5.0);
    }

    viewState.lastMouseX = x;
    viewState.lastMouseY = y;
    renderFrame();
}

void onArrowKey(WPARAM key)
{
    // No redraw: the next tick shows the moved cube.
    // The step is 0.1 as a 32-bit float, like the record's values; added in
    // double and rounded to float once, it moves the cube as a float sum would.
    const double step = 0.1f;
    switch (key) {
    case VK_LEFT:
        viewState.cubeX = static_cast<float>(double(viewState.cubeX) - step);
        break;
    case VK_UP:
        viewState.cubeY = static_cast<float>(double(viewState.cubeY) + step);
        break;
    case VK_RIGHT:
        viewState.cubeX = static_cast<float>(double(viewState.cubeX) + step);
        break;
    case VK_DOWN:
        viewState.cubeY = static_cast<float>(double(viewState.cubeY) - step);
        break;
    default:
        break;
    }
}

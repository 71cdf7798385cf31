#pragma once

// Built into a library that is preloaded into the real program (LD_PRELOAD):
// it sees every buffer swap the Win32 layer asks SDL for and the turn the
// frame was drawn with. Preloaded symbols come first in the program's own
// lookups, so this holds whichever GL libraries the program links. The
// library that builds it in defines frameShown.

// The last angles handed to glRotatef about the vertical axis and about the
// X axis before the swap: those of the frame just shown.
struct FrameTurn {
    float angleY, angleX;
};

// Called once a frame has been swapped to the window, with its turn; the
// frame's GL context is still current.
void frameShown(const FrameTurn& turn);

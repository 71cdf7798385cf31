#pragma once

// The raster layer's stand-in (webgl11_test.cpp): it logs what it is handed
// and keeps the state WebGL would have from it.

#include "vertex.h"

#include <set>
#include <string>
#include <vector>

struct StandInWebGL {
    std::set<unsigned> enabled;
    int viewport[4] = {0, 0, 0, 0};
    float clearColour[4] = {0, 0, 0, 0};
    bool colourMask[4] = {true, true, true, true};
    unsigned stencilFunc = 0x0207;
    int stencilRef = 0;
    unsigned stencilMask = ~0u;
    unsigned stencilOp[3] = {0x1E00, 0x1E00, 0x1E00};
    unsigned blendFactors[2] = {1, 0};
    std::vector<Gl11Vertex> drawn;  // every vertex drawn since the log was last read
};

// What WebGL has now; a new context's state after resetStandIn.
extern StandInWebGL standIn;
void resetStandIn();

// The stand-in's log since it was last read, with the vertices drawn.
std::vector<std::string> rasterCalls();

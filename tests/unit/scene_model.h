#pragma once

// What one pixel of a frame should show, worked out from the scene itself: a
// ray through the pixel meets the cube, its mirror image and the floor, and
// their colours come from the fixed-function lighting equation evaluated at
// the vertices. Colours between vertices are interpolated by GL, so a face
// gives a range per channel rather than one value.
#include "scene_math.h"

namespace model {

struct Cube {
    double x = 0, y = 0.9;  // the cube's centre in the plane z = 0
};

// Per channel, in [0, 1].
struct Range {
    double lo[3] = {0, 0, 0};
    double hi[3] = {0, 0, 0};
};

enum class Seen { Black, Floor, Cube, CubeThroughFloor, Mirror };
const char* name(Seen seen);

struct Sample {
    Seen seen = Seen::Black;
    int face = -1;           // the cube or mirror face that shows, in drawing order
    int cellI = -1, cellJ = -1;  // the floor cell the ray crosses, if any
    bool mirrorBelowFloor = false;  // the ray meets the image's part under the floor
    bool mirrorAboveFloor = false;  // it meets the image above the floor, where the clip plane cuts
    bool tie = false;        // two surfaces too close in depth to say which wins
    Range colour;
};

Sample at(const scene::View& view, const Cube& cube, int px, int py);

// True when every pixel within `radius` shows the same surfaces, so that
// edges, where coverage and depth precision decide, are left out.
bool settled(const scene::View& view, const Cube& cube, int px, int py, int radius = 2);

// The lit colour of a cube face (as drawn under the scene matrix) or of a floor
// cell, bounded over its vertices.
Range cubeFace(const Cube& cube, int face);
Range floorCell(int i, int j);

}  // namespace model

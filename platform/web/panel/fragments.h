#pragma once

// A kept frame followed fragment by fragment on the CPU, by the rules WebGL
// fixes for the subset's triangles: coverage at each pixel's centre, the
// clip distance, the face's winding, then the stencil test, the depth test
// (GL_LESS) and the blend, into colour, depth and stencil buffers of a grid
// of the page's choosing. What it gives: the depth and stencil a picture
// cannot read back, and every fragment that lands on one watched pixel.
// Free of any browser header, so that it is tested natively.

#include "calls.h"
#include "state.h"

#include <vector>

enum FragmentFate { fateCut, fateCulled, fateStencil, fateDepth, fateDrawn };

// A fragment on the watched pixel, with the buffers there before and after.
struct Fragment {
    int call = 0;  // the glVertex3f that closed its quad
    FragmentFate fate = fateDrawn;
    bool front = true;          // its winding on screen, counter-clockwise
    float colour[4] = {};       // what it brought
    double depth = 0;           // its window depth, 0 near to 1 far
    double clipDistance = 1;    // to clip plane 0, eye space
    Gl11State::Drawing drawing; // the tests and blend it met
    unsigned char colourBefore[3] = {}, colourAfter[3] = {};
    double depthBefore = 1, depthAfter = 1;
    unsigned char stencilBefore = 0, stencilAfter = 0;
};

struct FragmentBuffers {
    int width = 0, height = 0;             // the grid, rows from the bottom
    int clientWidth = 0, clientHeight = 0; // the program's client area it shows
    std::vector<unsigned char> colour;     // RGB of the pixels kept, rows from the bottom; alpha is always 1 where the page shows it
    std::vector<unsigned> depth;           // 24 bits, as the contexts keep it
    std::vector<unsigned char> stencil;
    int keep[4] = {};                      // the pixels kept: x, y from the bottom left, width, height
    int watchX = -1, watchY = -1;          // the watched pixel, from the bottom left
    Fragment watched[48];                  // its fragments, the first 48
    int watchedCount = 0;
    Gl11Vertex quad[4];                    // the quad under way
    int quadCount = 0;
};

// A grid of width x height pixels showing a client area of client pixels,
// cleared as the boards clear it before a frame: black, depth 1, stencil 0.
// Each pixel's fate is its own, so the buffers may keep one pixel alone,
// (x, y) from the lower left, or, with x -1, all of them.
void fragmentsStart(FragmentBuffers& b, int width, int height, int clientWidth, int clientHeight, int x = -1, int y = -1);

// What call `call` of a frame, just made, did to the buffers, read from the
// state right after it: a clear clears at once, and a glVertex3f that
// closes a quad draws its two triangles with the drawing state there, each
// vertex as the subset's pipeline computes it.
void fragmentsCall(FragmentBuffers& b, int call, const Gl11Call& made, const Gl11State& after);

// Draws triangles made by call `call` with `drawing`; the watched pixel's
// fragments are kept.
void fragmentsDraw(FragmentBuffers& b, int call, const Gl11Vertex* vertices, int count,
                   const Gl11State::Drawing& drawing);

// An 8-bit channel's value, as WebGL stores a colour, and a stored depth's
// value from 0 to 1.
unsigned char fragmentChannel(double value);
double fragmentDepth(unsigned stored);

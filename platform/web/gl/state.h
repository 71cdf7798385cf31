#pragma once

// The subset's GL state, as the pipeline holds it, and the snapshot and
// restore that the page's tools use to draw a frame again from where it
// began.

#include "vertex.h"

#include <vector>

// Column-major, as OpenGL stores matrices.
typedef float Gl11Matrix[16];

struct Gl11State {
    // GL 1.1 asks for at least 32 model-view and 2 projection entries.
    Gl11Matrix modelview[32];
    Gl11Matrix projection[2];
    int modelviewTop = 0;
    int projectionTop = 0;
    bool projectionMode = false;  // the matrix mode; model-view when false

    float colour[4] = {1, 1, 1, 1};
    float normal[3] = {0, 0, 1};

    bool lighting = false;
    bool light0 = false;
    bool colourMaterial = false;
    float materialAmbient[4] = {0.2f, 0.2f, 0.2f, 1};
    float materialDiffuse[4] = {0.8f, 0.8f, 0.8f, 1};
    float modelAmbient[4] = {0.2f, 0.2f, 0.2f, 1};
    float lightDiffuse[4] = {1, 1, 1, 1};
    float lightPosition[4] = {0, 0, 1, 0};  // in eye space, as given

    bool clipPlane = false;
    double clipEquation[4] = {0, 0, 0, 0};  // in eye space, as given

    // How triangles are drawn, as last handed to the raster layer, in GL's
    // numbers. GL's other capabilities are not kept.
    struct Drawing {
        bool depthTest = false, stencilTest = false, cullFace = false, blend = false;
        bool colourMask[4] = {true, true, true, true};
        unsigned stencilFunc = 0x0207;  // GL_ALWAYS
        int stencilRef = 0;
        unsigned stencilMask = ~0u;
        unsigned stencilOp[3] = {0x1E00, 0x1E00, 0x1E00};  // GL_KEEP
        unsigned blendFactors[2] = {1, 0};                       // GL_ONE, GL_ZERO
        float clearColour[4] = {0, 0, 0, 0};
        int viewport[4] = {0, 0, 0, 0};  // none given yet: the canvas's
    } drawing;

    bool inBegin = false;
    std::vector<Gl11Vertex> quad;    // the vertices of the quad under way
    std::vector<Gl11Vertex> batch;   // triangles not yet handed to the raster layer
    bool batchClipped = false;       // made, in part, with clip plane 0 on
    unsigned pendingClear = 0;       // buffers to clear before the batch is drawn
    unsigned error = 0;
};

// The state now, read where it is: what is batched not yet drawn.
const Gl11State& gl11Current();
// The state now, what was batched drawn first, so that nothing of it is
// drawn twice.
Gl11State gl11Snapshot();
// Makes `state` the current one, how triangles are drawn included.
void gl11Restore(const Gl11State& state);
// Sets how triangles are drawn on WebGL again, from the one record of it.
void gl11Reapply();

// What became of the triangles the quads made, counted as GL treats them
// while counting is on: drawn (some of it left after clipping and culling),
// culled as facing away, outside the view's volume, cut away by clip plane
// 0, or seen edge on, with no area left. The counts run on; a caller takes
// differences.
struct Gl11Triangles {
    int drawn = 0, culled = 0, outside = 0, cut = 0, edgeOn = 0;
};
void gl11CountTriangles(bool on);
Gl11Triangles gl11Triangles();

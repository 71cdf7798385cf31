#pragma once

// The raster half of the subset as the pipeline sees it: each call is one
// WebGL call or two and knows nothing of GL 1.1's state. rasteriser.cpp
// makes them over WebGL; the native tests stand in for them.

// One vertex as the rasteriser fills it: clip-space position, lit colour, and
// the signed distance to clip plane 0 (the fragment is dropped where the
// interpolated distance is negative; 1 when the plane is off).
struct Gl11Vertex {
    float position[4];
    float colour[4];
    float clipDistance;
};

void rasterClear(unsigned mask);
// Triangles; `clipped` when some fragments may lie beyond clip plane 0.
void rasterDraw(const Gl11Vertex* vertices, int count, bool clipped);
void rasterEnable(unsigned cap, bool on);
void rasterViewport(int x, int y, int width, int height);
// Drawing into a framebuffer `factor` times the drawing buffer's size, the
// program's viewport shrinks with it; 1 for the canvas.
void rasterShrink(double factor);
void rasterClearColor(float red, float green, float blue, float alpha);
void rasterColorMask(bool red, bool green, bool blue, bool alpha);
void rasterStencilFunc(unsigned func, int ref, unsigned mask);
void rasterStencilOp(unsigned fail, unsigned zfail, unsigned zpass);
void rasterBlendFunc(unsigned sfactor, unsigned dfactor);
void rasterGetIntegerv(unsigned pname, int* params);
unsigned rasterError();

#pragma once

// The raster layer: each call is one WebGL call or two and knows nothing of
// GL 1.1's state. raster.cpp makes them over WebGL; the native tests stand
// in for the ones the pipeline calls.

#include "vertex.h"

// What the pipeline calls.
void rasterClear(unsigned mask);
// Triangles; `clipped` when some fragments may lie beyond clip plane 0.
void rasterDraw(const Gl11Vertex* vertices, int count, bool clipped);
void rasterEnable(unsigned cap, bool on);
void rasterViewport(int x, int y, int width, int height);
void rasterClearColor(float red, float green, float blue, float alpha);
void rasterColorMask(bool red, bool green, bool blue, bool alpha);
void rasterStencilFunc(unsigned func, int ref, unsigned mask);
void rasterStencilOp(unsigned fail, unsigned zfail, unsigned zpass);
void rasterBlendFunc(unsigned sfactor, unsigned dfactor);
void rasterGetIntegerv(unsigned pname, int* params);
unsigned rasterError();

// What the context's life calls (webgl11.cpp).
// Builds the shaders and the vertex buffer on the context current now, whose
// drawing buffer has these bits.
bool rasterStart(int depthBits, int stencilBits);
// A frame was presented: false once the shaders are known not to link.
bool rasterPresented();
// The client area is client x client pixels and the drawing buffer buffer x
// buffer: the program's viewport is scaled to it.
void rasterDrawingBuffer(int clientWidth, int clientHeight, int bufferWidth, int bufferHeight);
// Drawing into a framebuffer `factor` times the drawing buffer's size, the
// program's viewport shrinks with it; 1 for the canvas.
void rasterShrink(double factor);
// Lost, nothing reaches WebGL; restored, what the layer holds on it is built
// again and every state it was handed is set again. False when it cannot.
void rasterLost();
bool rasterRestored();
// Something else drew on the context: the layer's shader, its vertex buffer
// and every state it was handed are set on WebGL again.
void rasterResume();

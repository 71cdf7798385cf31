#pragma once

// The raster layer: each call is one WebGL call or two and knows nothing of
// GL 1.1's state, which the pipeline holds alone and hands down as it
// changes (and whole, through gl11Reapply, wherever WebGL's copy may differ
// from it). raster.cpp makes them over WebGL; the native tests stand in for
// the ones the pipeline calls.

#include "vertex.h"

// What the pipeline calls.
void rasterClear(unsigned mask);
// Triangles; `clipped` when some fragments may lie beyond clip plane 0.
void rasterDraw(const Gl11Vertex* vertices, int count, bool clipped);
void rasterEnable(unsigned cap, bool on);
// In the program's client pixels, or, all 0, the whole client area.
void rasterViewport(int x, int y, int width, int height);
void rasterClearColor(float red, float green, float blue, float alpha);
void rasterColorMask(bool red, bool green, bool blue, bool alpha);
void rasterStencilFunc(unsigned func, int ref, unsigned mask);
void rasterStencilOp(unsigned fail, unsigned zfail, unsigned zpass);
void rasterBlendFunc(unsigned sfactor, unsigned dfactor);
void rasterGetIntegerv(unsigned pname, int* params);
unsigned rasterError();

// What the contexts' life calls (webgl11.cpp). The layer draws on one
// context at a time: the canvas's, or one of the page's own.
struct RasterContext;
// Builds the shaders and the vertex buffer on the canvas's context, current
// now, whose drawing buffer has these bits.
bool rasterStart(int depthBits, int stencilBits);
// The same on another context, current now, which is then drawn on; null
// when it cannot be had.
RasterContext* rasterOpen(int depthBits, int stencilBits);
void rasterClose(RasterContext* context);
// Draws on `context` (null: the canvas's) from now on. On the canvas the
// program's client area lands on its whole drawing buffer; on one of the
// page's own, each triangle and each clear lands in every one of `count`
// boxes (x, y, width, height from its drawing buffer's lower left corner),
// the client area scaled into each and nothing drawn outside them. The
// drawing state is the caller's to set again on it when this says the
// context is another than before.
bool rasterUse(RasterContext* context, const int* boxes, int count);
// A frame was presented: false once the shaders are known not to link.
bool rasterPresented();
// The client area is client x client pixels and the canvas's drawing
// buffer buffer x buffer.
void rasterDrawingBuffer(int clientWidth, int clientHeight, int bufferWidth, int bufferHeight);
// Lost, nothing reaches the canvas's WebGL; restored, what the layer holds
// on it is built again, and the caller sets the drawing state again. False
// when it cannot.
void rasterLost();
bool rasterRestored();
// Something else drew on the context drawn on now: the layer's shader and
// vertex buffer are bound again, and the caller sets the drawing state again.
void rasterRebind();

#pragma once

// The subset's calls for the browser backend, and for drawing on WebGL
// contexts of the page's own besides the canvas's.

#include "state.h"

// Made right after the WebGL context is current, whose drawing buffer has
// these bits: builds the shaders and the vertex buffer the subset draws
// with. False when the context cannot give them.
bool gl11Start(int depthBits, int stencilBits);

// The client area is client x client pixels and the drawing buffer buffer x
// buffer: the program's viewport is scaled to it, now and from now on.
void gl11DrawingBuffer(int clientWidth, int clientHeight, int bufferWidth, int bufferHeight);

// The context was lost: nothing is drawn until it is restored.
void gl11ContextLost();
// It is back, empty: builds again what the subset holds on it and sets every
// state the program had set. False when it cannot.
bool gl11ContextRestored();

// SwapBuffers: draws what is still batched, as Windows flushes before it
// swaps; the tap sees it first. False once the subset's shaders are known
// not to link on this context, which the first present learns.
bool gl11Present();

// A context of the page's own, current now, made ready for the subset to
// draw on; null when it cannot be.
struct Gl11Context;
Gl11Context* gl11Open(int depthBits, int stencilBits);
void gl11Close(Gl11Context* context);
// What is batched is drawn where it was going; from now on the calls draw
// on `context` (null: the canvas's), each into every one of `count` boxes
// (x, y, width, height: device pixels from its drawing buffer's lower left
// corner), the client area scaled into each and nothing drawn outside
// them: one draw for all of them. The drawing state is set on it when it
// is another context than the one drawn on before.
void gl11DrawOn(Gl11Context* context, const int* boxes, int count);

// The page drew on the context drawn on with WebGL calls of its own: the
// subset's shader, vertex buffer and drawing state are set again.
void gl11Resume();

#pragma once

// While the panel is open, the program's frames are drawn into a
// framebuffer of the page's own, whose colour, depth and stencil last from
// frame to frame as a desktop window's do (WebGL clears the canvas's after
// each frame is shown), and shown on the canvas with one textured quad; the
// pass pictures are copied from it as the frame is drawn, so that they are
// those of the frame the canvas shows.

// At a frame's first call: the framebuffer, made at the drawing buffer's
// size, is bound for the frame, and the atlas made for `pictures` pictures
// of `width` x `height` at most. False when WebGL cannot give them: the
// frame goes to the canvas, without pictures.
bool liveFrameBegun(int pictures, int width, int height);
// The buffers now into place `slot` of the atlas, scaled to its pictures'
// size: the colour, or with `mark` where the stencil is not 0. What was
// batched is drawn first.
void liveKeep(int slot, bool mark);
// At the swap: the finished frame onto the canvas.
void livePresent();
// Calls `read` once with the pictures kept since the last call, side by
// side in the framebuffer bound to read, as readPictures does; false when
// there are none.
bool liveRead(void (*read)(int pictures, int width, int height));

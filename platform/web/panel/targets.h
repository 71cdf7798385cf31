#pragma once

// The framebuffers the panel draws into, in WebGL 1's terms, shared by the
// pictures' and the frame drawn while a step is left out.

#include <GL/gl.h>

// A frame's buffers: colour, depth and stencil, and a second framebuffer
// with a colour of its own that shares the depth and stencil, for the mark.
struct FrameTarget {
    GLuint frame = 0, mark = 0;     // framebuffers
    GLuint colour = 0, marked = 0;  // their colour textures, 8 bits a channel, RGB as the canvas is
    GLuint depthStencil = 0;        // the renderbuffer they share
    int width = 0, height = 0;      // 0 while they cannot be had
};
// Makes them, or makes them again at a new size or on a context lost and
// restored since, which has none of them any more; whether they can be had.
// Leaves the canvas bound.
bool makeTarget(FrameTarget& target, int width, int height);

// Pictures side by side, left to right, in one texture read back in one piece.
struct Atlas {
    GLuint frame = 0, colour = 0;
    int width = 0, height = 0;
    int pictures = 0;  // kept there, 0 once read
};
// As makeTarget, after it, which finds a lost context.
bool makeAtlas(Atlas& atlas, int width, int height);
// Calls `read` with the pictures kept, the atlas bound to read, then binds
// the canvas; false, and nothing called, when there are none.
bool readAtlas(Atlas& atlas, void (*read)(int pictures, int width, int height));
// WebGL 1 cannot read a stencil buffer back, so the mark is shown by
// drawing: into `framebuffer`, which shares the depth and stencil buffer the
// frame was drawn with, a white quad over the program's viewport, through
// the stencil test, lands where the stencil is not 0. Made with the subset's
// own calls, which change its state: the caller puts it back.
void drawMark(GLuint framebuffer);

#pragma once

// The framebuffer the frame is drawn into while a step is left out, in
// WebGL 1's terms.

#include <GL/gl.h>

// A frame's buffers: colour, depth and stencil.
struct FrameTarget {
    GLuint frame = 0;
    GLuint colour = 0;          // 8 bits a channel, RGB as the canvas is
    GLuint depthStencil = 0;
    int width = 0, height = 0;  // 0 while they cannot be had
};
// Makes them, or makes them again at a new size or on a context lost and
// restored since, which has none of them any more; whether they can be had.
// Leaves the canvas bound.
bool makeTarget(FrameTarget& target, int width, int height);

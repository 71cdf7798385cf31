#pragma once

// While a step is left out, the program's frames are drawn into a
// framebuffer of the page's own, whose colour, depth and stencil last from
// frame to frame as a desktop window's do (WebGL clears the canvas's after
// each frame is shown, which would hide the marks a left-out stencil clear
// keeps), and shown on the canvas with one textured quad.

// At a frame's first call: the framebuffer, made at the drawing buffer's
// size, is bound for the frame. False when WebGL cannot give it: the frame
// goes to the canvas.
bool liveFrameBegun();
// At the swap: the finished frame onto the canvas.
void livePresent();

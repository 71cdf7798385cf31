#pragma once

// The buffers of a kept frame at chosen calls, drawn again through the
// subset into a framebuffer of the panel's own, away from the canvas.

#include "record.h"

enum PictureBuffer { pictureColour = 1, pictureStencil = 2 };

// Draws `frame` again, at `width` x `height` (the drawing buffer's shape, at
// most its size), and stops after each call of `stops` (ascending): `seen`
// is called with the state right after the call, and the buffers
// `buffers[stop]` asks for are kept, each stop's colour before its stencil.
// The live state is as it was afterwards. False when WebGL cannot give the
// framebuffers.
bool drawPictures(const Gl11Frame& frame, int width, int height, const int* stops, const unsigned* buffers, int count,
                  void (*seen)(int stop, const Gl11State& state));
// Calls `read` once with the pictures the last drawPictures kept, side by
// side, left to right, in the framebuffer bound to read. A readPixels waits
// for the GPU to finish all it was given: read a frame after it was drawn
// again, it finds the GPU done, and the drawing and the read do not stall
// each other. False when there are none.
bool readPictures(void (*read)(int pictures, int width, int height));

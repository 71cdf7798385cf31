#pragma once

// The buffers of a kept frame at chosen calls, drawn again by the subset into
// a framebuffer of the panel's own, away from the canvas.

#include "record.h"

enum Gl11Buffer { gl11Colour = 1, gl11Stencil = 2 };

// Draws `frame` again, at `width` x `height` (the drawing buffer's shape, at
// most its size), and stops after each call of `stops` (ascending): for
// each buffer `buffers[stop]` asks for, `seen` is called with that buffer's
// picture bound as the framebuffer to read, and the state right after the
// call. The live state is as it was afterwards.
// False when WebGL cannot give the framebuffer.
bool gl11Pictures(const Gl11Frame& frame, int width, int height, const int* stops, const unsigned* buffers, int count,
                  void (*seen)(int stop, Gl11Buffer buffer, int width, int height, const Gl11State& state));

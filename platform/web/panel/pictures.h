#pragma once

// Pictures of a kept frame, drawn by the GPU where the page shows them: a
// board is a canvas of the page's own, with a WebGL context of its own,
// laid behind a group of the page's figures, and each picture is drawn
// straight into the box of its figure, the frame made again there through
// the subset, up to the call the picture is of.

#include "record.h"

enum PictureBuffer { pictureColour = 1, pictureStencil = 2 };

struct Board;
// The board on the page's canvas `id`; its context is made as it is first
// drawn on.
Board* board(const char* id);
// Its drawing buffer's size, in device pixels, and the boxes of its
// pictures, in the order they are drawn: x, y from the drawing buffer's
// upper left corner, width, height.
void placeBoard(Board* board, int width, int height);
void placePicture(Board* board, int k, int x, int y, int width, int height);

// Draws `frame` again on the board for each call of `stops` (ascending),
// up to it: `seen` is called with the state right after it, and the
// buffers `buffers[stop]` asks for are pictured, each stop's colour before
// its stencil, one a box. The live state is as it was afterwards. False
// when the board cannot be drawn on.
bool drawPictures(Board* board, const Gl11Frame& frame, const int* stops, const unsigned* buffers, int count,
                  void (*seen)(int stop, const Gl11State& state));

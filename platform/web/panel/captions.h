#pragma once

#include "state.h"

#include <string>

// The panel's words for a pass and for the state, glossary entries marked
// as text.h says.

// What a pass does, in plain words with the GL names beside them, as the
// state it drew with says: "paints no colour (glColorMask all GL_FALSE);
// ignores depth and writes none (GL_DEPTH_TEST off); ...".
std::string passCaption(const Gl11State& state);

// What pass `pass` (1 to 4) drew, from what the frame's counts say of its
// triangles, `state` the one it drew with: empty when all of it was drawn
// and there is nothing more to say. `stencilCleared` says whether the frame
// cleared the stencil before it, and `marked` whether pass 1 marked any of
// it this frame.
std::string passDrawn(int pass, const Gl11State& state, const Gl11Triangles& triangles, bool stencilCleared,
                      bool marked);

// For the pictures after a call at which nothing of the frame has been
// cleared or drawn yet: what they show, the stencil kept when the frame's
// stencil clear is left out.
std::string nothingDrawnYet(bool stencilKept);

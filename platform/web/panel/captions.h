#pragma once

#include "state.h"

#include <string>

// What a pass does, in plain words with the GL names beside them, as the
// state it drew with says: "paints no colour (glColorMask all GL_FALSE);
// ignores depth and writes none (GL_DEPTH_TEST off); ...".
std::string passCaption(const Gl11State& state);

// For pass 1 (the mark) and pass 2 (the image) of a frame whose floor was
// seen from below while its back faces were culled: why the picture is
// empty, and why no image follows.
std::string fromBelowCaption(int pass);

// The state that matters to the mirror, after a call: colour mask, depth
// and stencil tests, stencil function and operations, blending, culling and
// clip plane 0.
std::string stateLine(const Gl11State& state);
// The same, with the parts the call changed from `before` in brackets.
std::string stateLine(const Gl11State& before, const Gl11State& after);
// What a call changed, in words: "Changed: depth test on (was off)", the
// matrices, the light's place, the colour and the clear colour included.
std::string changeLine(const Gl11State& before, const Gl11State& after);

// For the pictures after a call at which nothing of the frame has been
// cleared or drawn yet.
std::string nothingDrawnYet();

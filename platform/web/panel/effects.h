#pragma once

// What the calls of a kept frame did, in the panel's words, glossary
// entries marked as text.h says.

#include "record.h"

#include <string>

// What calls `first` to `last` of `frame` did, from the state before them
// to the state after: what a call set and whether that changed anything,
// a matrix call's effect on its matrix, where a light was placed, what a
// run of glBegin … glEnd pairs drew, or that the call was left out and not
// made.
std::string effectLine(const Gl11Frame& frame, int first, int last, const Gl11State& before,
                       const Gl11State& after);

// The state that matters to the mirror, after a call, part by part, the
// parts it changed from `before` said to be just changed: colour writes,
// depth and stencil tests, blending, culling and clip plane 0.
std::string stateLine(const Gl11State& before, const Gl11State& after);

// The model-view matrix (or the projection) after `calls` calls: its name,
// where it is on its stack, and whether they changed it.
std::string matrixCaption(bool projection, int calls, const Gl11State& before, const Gl11State& after);
// Its rows, each on a line of its own: "\n(1, 0, 0, 0)\n(0, 1, 0, 0)...".
std::string matrixRows(const Gl11Matrix& m);

// The calls of a run from `first` to `last`, one a line: its index in the
// frame, a tab, the call, a corner with the colour, alpha included, and
// the normal in force.
std::string runLines(const Gl11Frame& frame, int first, int last);

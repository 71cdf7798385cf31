#pragma once

#include "state.h"

#include <string>

// What a pass writes, tests, blends and cuts, as its state says:
// "writes colour, depth; tests depth; blends nothing; cuts back faces".
std::string passCaption(const Gl11State& state);

// The state that matters to the mirror, after a call: colour mask, depth
// and stencil tests, stencil function and operations, blending, culling and
// clip plane 0.
std::string stateLine(const Gl11State& state);

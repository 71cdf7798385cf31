#pragma once

// The fixed-function half of the subset, kept free of any browser header so
// that it builds and is tested natively: GL state, matrix stacks, lighting,
// clip plane 0 and quad assembly run here, per vertex on the CPU; the raster
// layer (WebGL, or a test's stand-in) only fills the triangles it is handed.

#include "calls.h"
#include "raster.h"
#include "state.h"

extern Gl11State gl11;

// Puts the state back as a new context has it (the matrices the identity).
void gl11Reset();

// What glVertex3f computes for a vertex under the current state.
Gl11Vertex gl11Vertex(float x, float y, float z);

// Hands the pending clear and the batched triangles to the raster layer.
void gl11FlushBatch();

// Each call of calls.h, as its entry point hands it on.
#define GL11_PIPELINE(id, ret, fn, kinds, params, args) ret pipeline##id params;
GL11_CALLS(GL11_PIPELINE)
#undef GL11_PIPELINE

#pragma once

// The one record of everything that changes while the program runs, defined
// in view_state.cpp with its initial values. Its layout is declared by the
// renderer, which reads it every frame and may include nothing above it.
#include "render/renderer.h"

#pragma once

#include "calls.h"

// Makes a kept call again through the subset's entry points, unkept.
void replayCall(const Gl11Call& call);

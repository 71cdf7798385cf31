#pragma once

// A frozen frame's depth and stencil values as pictures, and a pixel's
// history through it, are drawn by the page's tools (platform/web/tools,
// loaded by history.js as a frame is first frozen); these hand them what
// they work on (frozen.cpp). Nothing of it runs until a frame is frozen.

#include "record.h"

// The frame frozen now, kept by the panel until the next freeze; its
// pictures are drawn as a call is first chosen.
void historyFrozen(const Gl11Frame* frame);
// The chosen line's last call: the pictures after it.
void historyChosen(int call);

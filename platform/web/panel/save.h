#pragma once

// "Save this frame": a frozen frame written out as plain text, each call
// as the inspector lists it, in its part of the frame, with the state after
// it.

#include "record.h"

#include <string>
#include <vector>

struct Board;

// The file for `frame`, listed in lines that end at `lineEnds` with line
// `chosen` chosen: its first line the name the saved files share (no
// extension), then the text, where each part's heading is a line of \x01
// and the part's number, for the page to write as the inspector does. The frame is made again on `board` with no
// picture drawn, for the state after each call; empty when it cannot be.
std::string savedFrame(const Gl11Frame& frame, const std::vector<int>& lineEnds, int chosen, Board* board);

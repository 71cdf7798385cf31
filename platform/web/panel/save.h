#pragma once

// "Save this frame": what a frozen frame's file says, which the page lays
// out (save.js).

#include "record.h"

#include <string>
#include <vector>

struct Board;

// For `frame`, listed in lines that end at `lineEnds`: a first line of
// where the eye is ("below" or "above" the floor, empty when the frame does
// not say) and, each after a tab, the id of each step it left out (the page
// names it in its words); then a line a call: its listed line, 1 if it was
// left out else 0, its text, the program's line that made it
// (Gl11Call::place), what it did and the state after it in the inspector's
// words, parted by tabs. The frame is made again on `board` with no picture
// drawn, for the state after each call; empty when it cannot be.
std::string savedFrame(const Gl11Frame& frame, const std::vector<int>& lineEnds, Board* board);

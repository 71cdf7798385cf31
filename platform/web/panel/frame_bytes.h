#pragma once

// A kept frame as bytes, as the page's main module hands a frozen frame to
// its tools module (platform/web/tools): both build this file from the same
// headers, and the bytes begin with the sizes of what they hold, so that a
// reader built otherwise refuses them.

#include "record.h"

#include <cstddef>
#include <vector>

std::vector<unsigned char> frameBytes(const Gl11Frame& frame);
// False, and `frame` untouched, when the bytes are not a frame this build writes.
bool frameFromBytes(const unsigned char* bytes, std::size_t size, Gl11Frame& frame);

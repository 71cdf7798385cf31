#pragma once

// What the GL check library tells the storm driver, through a file both map.
#include <cstddef>
#include <cstdint>

#include "frame_hook.h"

struct GlCheckReport {
    std::uint64_t frames;              // buffer swaps seen
    std::uint64_t glErrors;            // glGetError codes other than GL_NO_ERROR, before any swap
    std::uint32_t firstError;          // the first such code, 0 while there is none
    std::uint32_t pad;
    std::uint64_t overflowFrames;      // frames whose viewport reached past the window
    std::uint64_t longestOverflowMs;   // the longest unbroken run of such frames
    std::int32_t viewport[4];          // the last frame's viewport: x, y, width, height
    std::int32_t window[2];            // the size of the window the last frame went to
    // The turn of frame n is turns[n % turnsKept], written before `frames`
    // counts it; a reader that falls further behind has lost frames.
    static constexpr std::size_t turnsKept = 1 << 14;
    FrameTurn turns[turnsKept];
};

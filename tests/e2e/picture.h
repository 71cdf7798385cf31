#pragma once

// What the window should show for a given view, from the tests' own
// projection: the cube's and its mirror image's outlines and the floor's,
// compared with a captured picture pixel by pixel.
#include <string>

#include "scene_math.h"
#include "x_session.h"

namespace e2e {

using xsession::Shot;

// The view of the tests' projection and the cube's place, which the
// projection leaves out.
struct Scene {
    scene::View view;
    double cubeX = 0, cubeY = 0.9;
};

enum class Seen { background, floor, bluish, unknown };

// A pixel's colour as one of the regions: black, a floor cell over black
// (no blue at all), or the pale blue of the cube, seen directly or through
// the floor.
Seen classify(const unsigned char* rgb);

// What the scene puts at the centre of a pixel (rows from the top), and how
// far in pixels that point lies from the nearest outline.
Seen expected(const Scene& s, int column, int row, double* margin);

// Share of the sampled pixels, away from outlines, whose colour is the
// region the scene puts there.
double agreement(const Shot& shot, const Scene& s, int step = 4);

struct Fit {
    double angleY = 0;
    double agreement = 0;
};

// The spin moves on by an unknown number of ticks before a picture is taken;
// every other value of the view is given. The turn the picture fits best,
// searched from `from` through `span` degrees.
Fit fitSpin(const Shot& shot, Scene s, double from = 0, double span = 360);

// Turns in degrees from `from` to `to`, in (-180, 180].
double turn(double from, double to);

std::string describe(const Scene& s);

}  // namespace e2e

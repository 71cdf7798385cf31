#pragma once

// What a window pixel should show, found by casting the pixel's ray through
// the scene: the tests' own view of cube, mirror image, floor and background,
// built on the tests' projection model.
#include <algorithm>
#include <cmath>
#include <limits>

#include "scene_math.h"

namespace picture {

using scene::Mat4;
using scene::Vec3;
using scene::View;
using scene::rotate;
using scene::transform;

enum class Seen { background, floorRed, floorYellow, cube, tintedRed, tintedYellow, unknown };

inline const char* name(Seen s)
{
    switch (s) {
    case Seen::background: return "black background";
    case Seen::floorRed: return "red floor cell";
    case Seen::floorYellow: return "yellow floor cell";
    case Seen::cube: return "cube";
    case Seen::tintedRed: return "cube seen through a red cell";
    case Seen::tintedYellow: return "cube seen through a yellow cell";
    case Seen::unknown: break;
    }
    return "unknown colour";
}

struct Ray {
    Vec3 origin, direction;
};

// The ray through the centre of pixel (column, row), rows counted downwards
// from the top of the client area as X images count them.
inline Ray pixelRay(const View& v, int column, int row)
{
    const double aspect = double(v.height) / double(v.width);
    const double ndcX = 2 * (column + 0.5) / v.width - 1;
    const double ndcY = 2 * (v.height - row - 0.5) / v.height - 1;
    const Vec3 eyeDirection{ndcX * 0.1, ndcY * 0.1 * aspect, -0.3};
    const Mat4 turnBack = rotate(-v.angleX, 1, 0, 0) * rotate(-v.angleY, 0, 1, 0);
    return {scene::cameraInScene(v), transform(turnBack, eyeDirection)};
}

// Distance along the ray to the cube (centre (0, 0.9, 0), edge 1, a quarter
// turn about (0, 1, 1)), or infinity when it misses.
inline double hitCube(const Ray& r)
{
    const Mat4 toCube = rotate(-90, 0, 1, 1);
    const Vec3 o = transform(toCube, {r.origin.x, r.origin.y - 0.9, r.origin.z});
    const Vec3 d = transform(toCube, r.direction);
    const double os[] = {o.x, o.y, o.z}, ds[] = {d.x, d.y, d.z};
    double near = -std::numeric_limits<double>::infinity();
    double far = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 3; i++) {
        if (std::abs(ds[i]) < 1e-12) {
            if (std::abs(os[i]) > 0.5)
                return std::numeric_limits<double>::infinity();
            continue;
        }
        double t0 = (-0.5 - os[i]) / ds[i], t1 = (0.5 - os[i]) / ds[i];
        if (t0 > t1)
            std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
    }
    if (near > far || far < 0)
        return std::numeric_limits<double>::infinity();
    return std::max(near, 0.0);
}

// The cube's mirror image through y = 0 is the cube met by the mirrored ray.
inline double hitMirrorCube(const Ray& r)
{
    return hitCube({{r.origin.x, -r.origin.y, r.origin.z}, {r.direction.x, -r.direction.y, r.direction.z}});
}

// What the four-pass mirror shows along one ray: the real cube wherever it is
// nearest; where the floor is nearest, its cell blended over whatever lies
// behind it (the mirror image only when seen from above, where the floor's
// mark lets it through; the real cube from below); black elsewhere.
inline Seen seenAlong(const Ray& r)
{
    const double cube = hitCube(r);
    double floorAt = std::numeric_limits<double>::infinity();
    if (std::abs(r.direction.y) > 1e-12) {
        const double t = -r.origin.y / r.direction.y;
        const double x = r.origin.x + t * r.direction.x, z = r.origin.z + t * r.direction.z;
        if (t > 0 && std::abs(x) < 2 && std::abs(z) < 2)
            floorAt = t;
    }
    if (cube < floorAt)
        return Seen::cube;
    if (floorAt == std::numeric_limits<double>::infinity())
        return Seen::background;

    const double x = r.origin.x + floorAt * r.direction.x, z = r.origin.z + floorAt * r.direction.z;
    const int i = int(std::floor((x + 2) / 0.5)), j = int(std::floor((z + 2) / 0.5));
    const bool yellow = (i + j) % 2 == 0;
    const bool fromAbove = r.origin.y > 0;
    const bool behind = fromAbove ? hitMirrorCube(r) < std::numeric_limits<double>::infinity()
                                  : cube < std::numeric_limits<double>::infinity();
    if (behind)
        return yellow ? Seen::tintedYellow : Seen::tintedRed;
    return yellow ? Seen::floorYellow : Seen::floorRed;
}

inline Seen seenAt(const View& v, int column, int row) { return seenAlong(pixelRay(v, column, row)); }

// Sorts a screen colour into what it can be: the floor blends at 30 % over
// black or over the cube, the cube is a lit pale blue.
inline Seen classify(int r, int g, int b)
{
    const int most = std::max({r, g, b});
    if (most <= 12)
        return Seen::background;
    const bool redOnly = r >= g + 30;
    const bool grey = std::abs(r - g) <= 12;
    if (r >= 30 && b <= 12)
        return redOnly ? Seen::floorRed : grey ? Seen::floorYellow : Seen::unknown;
    if (r >= 30 && grey && b >= r + 25)
        return Seen::cube;
    if (b >= 30 && r >= b + 3)
        return redOnly ? Seen::tintedRed : grey ? Seen::tintedYellow : Seen::unknown;
    return Seen::unknown;
}

}  // namespace picture

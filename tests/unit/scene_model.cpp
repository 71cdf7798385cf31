/*
 * Works out what a pixel should show by intersecting its ray with the floor, the mirrored cube and
 * the real cube, then replaying the drawing passes over those hits. Each hit is a parameter t
 * along the same ray, so hits compare directly; at() keeps the nearest so far with its colour
 * range, and blends the floor in last. Colour ranges come from lighting the vertices of the face
 * or cell that was hit. settled() repeats at() over a neighbourhood to reject pixels near an edge.
 * Nothing is kept between calls.
 */
#include "scene_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace model {

using scene::Vec3;

static const double inf = std::numeric_limits<double>::infinity();

const char* name(Seen seen)
{
    switch (seen) {
    case Seen::Black:
        return "black background";
    case Seen::Floor:
        return "floor over black";
    case Seen::Cube:
        return "cube";
    case Seen::CubeThroughFloor:
        return "cube through the floor";
    case Seen::Mirror:
        return "mirror image under the floor";
    }
    return "?";
}

static double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
static Vec3 sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
static Vec3 along(const scene::Ray& r, double t)
{
    return {r.origin.x + t * r.direction.x, r.origin.y + t * r.direction.y, r.origin.z + t * r.direction.z};
}
// Needs a vector of non-zero length, since the length is the divisor.
static Vec3 unit(const Vec3& v)
{
    const double l = std::sqrt(dot(v, v));
    return {v.x / l, v.y / l, v.z / l};
}

// Faces in the cube's drawing order: back, front, left, right, top, bottom,
// each as (axis, side) of the box [-0.5, 0.5]^3.
static const int faceAxis[6] = {2, 2, 0, 0, 1, 1};
// Read in step with faceAxis: index 3 is axis 0, side 1, the face at x = 0.5. A change of drawing
// order has to change both tables, because cubeFace() and faceOf() index them together.
static const int faceSide[6] = {-1, 1, -1, 1, 1, -1};

static int faceOf(int axis, int side)
{
    for (int f = 0; f < 6; f++)
        if (faceAxis[f] == axis && faceSide[f] == side)
            return f;
    return -1;
}

// The rotation applies first, about the cube's own centre, and the translation then moves it into
// place. cubeHit() undoes these steps in reverse, so the two must change together.
static scene::Mat4 cubeModel(const Cube& c) { return scene::translate(c.x, c.y, 0) * scene::rotate(90, 0, 1, 1); }

static double component(const Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Lighting: global ambient 0.5 times the material, plus light 0's diffuse 0.5
// times the material times max(0, N.L); no light ambient, no specular.
static double lit(double material, const Vec3& normal, const Vec3& vertex)
{
    const Vec3 light = {5, 10, 10};
    const double ndl = std::max(0.0, dot(normal, unit(sub(light, vertex))));
    return std::min(1.0, material * 0.5 + material * 0.5 * ndl);
}

static Range bound(const double material[3], const Vec3& normal, const Vec3 vertices[4])
{
    Range r;
    for (int c = 0; c < 3; c++) {
        // Starting from an inverted range lets the first vertex set both ends.
        r.lo[c] = inf;
        r.hi[c] = -inf;
        for (int k = 0; k < 4; k++) {
            const double v = lit(material[c], normal, vertices[k]);
            r.lo[c] = std::min(r.lo[c], v);
            r.hi[c] = std::max(r.hi[c], v);
        }
    }
    return r;
}

Range cubeFace(const Cube& cube, int face)
{
    const double colour[3] = {0.5, 0.5, 0.8};
    const scene::Mat4 m = cubeModel(cube);
    const int axis = faceAxis[face];
    Vec3 local[4];
    int k = 0;
    for (double a : {-0.5, 0.5})
        for (double b : {-0.5, 0.5}) {
            double p[3];
            // The face's own axis is fixed at its side and the other two run over the corners. For
            // face 3, x stays 0.5 while y and z each take -0.5 and 0.5.
            p[axis] = 0.5 * faceSide[face];
            p[(axis + 1) % 3] = a;
            p[(axis + 2) % 3] = b;
            local[k++] = {p[0], p[1], p[2]};
        }
    Vec3 vertices[4];
    for (int i = 0; i < 4; i++)
        vertices[i] = scene::transform(m, local[i]);
    double n[3] = {0, 0, 0};
    n[axis] = faceSide[face];
    // Subtracting the transformed origin cancels the translation, leaving only the turned normal.
    const Vec3 o = scene::transform(m, {0, 0, 0});
    const Vec3 tip = scene::transform(m, {n[0], n[1], n[2]});
    // The mirror image, lit by the mirrored light, has the same N.L at the
    // mirrored vertex, so this range serves both.
    return bound(colour, sub(tip, o), vertices);
}

Range floorCell(int i, int j)
{
    // Cells with an even i + j are yellow, the others red. Blue is 0 in both, so its range is
    // exactly 0 to 0.
    const double colour[3] = {1, (i + j) % 2 == 0 ? 1.0 : 0.0, 0};
    const double x0 = -2 + i * 0.5, z0 = -2 + j * 0.5;
    const Vec3 vertices[4] = {{x0, 0, z0}, {x0 + 0.5, 0, z0}, {x0, 0, z0 + 0.5}, {x0 + 0.5, 0, z0 + 0.5}};
    return bound(colour, {0, 1, 0}, vertices);
}

struct BoxHit {
    double tIn = inf, tOut = -inf;
    int faceIn = -1, faceOut = -1;
    bool hit() const { return faceIn >= 0 && tIn <= tOut && tOut > 0; }
};

// Slab test of a ray given in the cube's own coordinates.
static BoxHit box(const Vec3& o, const Vec3& d)
{
    BoxHit h;
    // The defaults of BoxHit mean a miss, so the interval is opened to the whole line here and
    // each slab then narrows it.
    h.tIn = -inf;
    h.tOut = inf;
    for (int axis = 0; axis < 3; axis++) {
        const double oa = component(o, axis), da = component(d, axis);
        if (std::fabs(da) < 1e-12) {
            // A ray parallel to this pair of faces never crosses them: it misses if it runs
            // outside the slab, otherwise this axis sets no limit. This also avoids dividing by
            // almost zero.
            if (std::fabs(oa) > 0.5)
                return BoxHit{};
            continue;
        }
        const double tNeg = (-0.5 - oa) / da, tPos = (0.5 - oa) / da;
        // With da negative the positive side is met first: from oa = 2 with da = -1, tNeg is 2.5
        // and tPos 1.5, so the ray enters at 1.5 and leaves at 2.5.
        const double tEnter = std::min(tNeg, tPos), tLeave = std::max(tNeg, tPos);
        const int sideEnter = da > 0 ? -1 : 1;
        if (tEnter > h.tIn) {
            h.tIn = tEnter;
            h.faceIn = faceOf(axis, sideEnter);
        }
        if (tLeave < h.tOut) {
            h.tOut = tLeave;
            h.faceOut = faceOf(axis, -sideEnter);
        }
    }
    if (h.faceIn < 0 || h.tIn > h.tOut)
        return BoxHit{};
    return h;
}

static BoxHit cubeHit(const scene::Ray& ray, const Cube& cube, bool mirrored)
{
    // Inverse of the cube's placement, with the reflection in y = 0 undone first; scaling y by -1
    // is its own inverse.
    const scene::Mat4 toLocal =
        scene::rotate(-90, 0, 1, 1) * scene::translate(-cube.x, -cube.y, 0) * scene::scale(1, mirrored ? -1 : 1, 1);
    const Vec3 o = scene::transform(toLocal, ray.origin);
    // The direction is carried over as a difference of two points and not normalised, so t means
    // the same here as along the scene ray.
    const Vec3 tip = scene::transform(toLocal, {ray.origin.x + ray.direction.x, ray.origin.y + ray.direction.y,
                                                ray.origin.z + ray.direction.z});
    return box(o, sub(tip, o));
}

static Range mix(const Range& top, double alpha, const Range& under)
{
    Range r;
    for (int c = 0; c < 3; c++) {
        // Neither weight is negative, so low ends blend to the low end and high ends to the high
        // end. At alpha 0.3 a floor channel of 1 over black gives 0.3.
        r.lo[c] = alpha * top.lo[c] + (1 - alpha) * under.lo[c];
        r.hi[c] = alpha * top.hi[c] + (1 - alpha) * under.hi[c];
    }
    return r;
}

// Surfaces closer than this along the ray (scene units) are left to the
// 16-bit depth buffer.
static const double depthMargin = 0.03;

Sample at(const scene::View& view, const Cube& cube, int px, int py)
{
    Sample s;
    const scene::Ray ray = scene::sceneRay(view, px, py);
    const double rayLength = std::sqrt(dot(ray.direction, ray.direction));
    const bool fromAbove = ray.origin.y > 0;

    double tFloor = inf;
    if (std::fabs(ray.direction.y) > 1e-12) {
        const double t = -ray.origin.y / ray.direction.y;
        const Vec3 p = along(ray, t);
        if (t > 0 && std::fabs(p.x) < 2 && std::fabs(p.z) < 2) {
            tFloor = t;
            // For example, x = -0.3 gives 1.7 / 0.5 = 3.4, cell 3. The cap at 7 covers rounding
            // just inside the far edge. The cell is recorded even if the cube turns out to hide
            // the floor.
            s.cellI = std::min(7, int(std::floor((p.x + 2) / 0.5)));
            s.cellJ = std::min(7, int(std::floor((p.z + 2) / 0.5)));
        }
    }

    // Pass 2: the image is kept under the floor (clip plane) and inside the
    // floor's upper side as seen (stencil); its nearest kept crossing shows.
    double tBase = inf;
    Range base;
    const BoxHit m = cubeHit(ray, cube, true);
    if (m.hit()) {
        const double t[2] = {m.tIn, m.tOut};
        const int f[2] = {m.faceIn, m.faceOut};
        // Both crossings are tried, nearest first: where the clip plane removes the entry point,
        // the far face can still show from inside.
        for (int k = 0; k < 2; k++) {
            if (t[k] <= 0)
                continue;
            const double y = along(ray, t[k]).y;
            if (y > 0) {
                s.mirrorAboveFloor = true;
                continue;
            }
            s.mirrorBelowFloor = true;
            if (fromAbove && tFloor < inf && tBase == inf) {
                tBase = t[k];
                base = cubeFace(cube, f[k]);
                s.face = f[k];
                s.seen = Seen::Mirror;
            }
        }
    }

    // Pass 3: the real cube, depth-tested against the image.
    const BoxHit c = cubeHit(ray, cube, false);
    if (c.hit() && c.tIn > 0) {
        // t counts lengths of the ray's direction, so rayLength converts the gap to scene units.
        // With no image hit tBase is infinite and no tie arises.
        if (std::fabs(c.tIn - tBase) * rayLength < depthMargin)
            s.tie = true;
        if (c.tIn < tBase) {
            tBase = c.tIn;
            base = cubeFace(cube, c.faceIn);
            s.face = c.faceIn;
            s.seen = Seen::Cube;
        }
    }

    // Pass 4: the floor at 30 % over whatever lies behind it.
    if (tFloor < inf) {
        if (tBase < inf && std::fabs(tFloor - tBase) * rayLength < depthMargin)
            s.tie = true;
        // Blending applies only where the floor is in front; a nearer cube hides it. With nothing
        // behind, base is still black, and an image keeps its Mirror label.
        if (tFloor < tBase) {
            s.colour = mix(floorCell(s.cellI, s.cellJ), 0.3, base);
            if (s.seen == Seen::Black)
                s.seen = Seen::Floor;
            else if (s.seen == Seen::Cube)
                s.seen = Seen::CubeThroughFloor;
            return s;
        }
    }
    s.colour = base;
    return s;
}

bool settled(const scene::View& view, const Cube& cube, int px, int py, int radius)
{
    const Sample centre = at(view, cube, px, py);
    if (centre.tie)
        return false;
    for (int dy = -radius; dy <= radius; dy++)
        for (int dx = -radius; dx <= radius; dx++) {
            const int x = px + dx, y = py + dy;
            // A neighbourhood that leaves the frame counts as unsettled: with radius 2, px = 1
            // fails at x = -1.
            if (x < 0 || y < 0 || x >= view.width || y >= view.height)
                return false;
            const Sample s = at(view, cube, x, y);
            // Floor cells matter only where the floor contributes to the colour, so they are not
            // compared when the cube itself is in front.
            if (s.tie || s.seen != centre.seen || s.face != centre.face ||
                (centre.seen != Seen::Cube && (s.cellI != centre.cellI || s.cellJ != centre.cellJ)))
                return false;
        }
    return true;
}

}  // namespace model

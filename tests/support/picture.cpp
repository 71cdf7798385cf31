/*
 * Works out what a pixel should show by casting its ray at the scene, and compares pictures with
 * that prediction. A Model prepares the rays and the lit colour ranges of faces and floor cells;
 * at() then meets one ray with the mirror image, the cube and the floor in that order, a nearer
 * surface replacing or covering what came before. judge() counts wrong pixels among those
 * settled() accepts, matching() scores a whole grid without that filter, and fitSpin() searches
 * with matching() and ends with judge(). Colours stay in [0, 1] until shows() scales them to 8-bit
 * levels.
 */
#include "picture.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

namespace picture {

using scene::Mat4;
using scene::Vec3;

namespace {

const double inf = std::numeric_limits<double>::infinity();

double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 along(const Vec3& o, const Vec3& d, double t) { return {o.x + t * d.x, o.y + t * d.y, o.z + t * d.z}; }
Vec3 unit(const Vec3& v)
{
    // A zero vector would divide by zero here, so callers must pass a vector with length.
    const double l = std::sqrt(dot(v, v));
    return {v.x / l, v.y / l, v.z / l};
}
// A direction under a matrix: its turn and scale, not its shift.
Vec3 turned(const Mat4& m, const Vec3& v)
{
    return {m.at(0, 0) * v.x + m.at(0, 1) * v.y + m.at(0, 2) * v.z,
            m.at(1, 0) * v.x + m.at(1, 1) * v.y + m.at(1, 2) * v.z,
            m.at(2, 0) * v.x + m.at(2, 1) * v.y + m.at(2, 2) * v.z};
}
double component(const Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Faces in the cube's drawing order: back, front, left, right, top, bottom,
// each as (axis, side) of the box [-0.5, 0.5]^3.
const int faceAxis[6] = {2, 2, 0, 0, 1, 1};
const int faceSide[6] = {-1, 1, -1, 1, 1, -1};

// Maps a side of the box to its index in drawing order: axis 1, side 1 gives 4, the top face.
// box() passes only axes 0 to 2 and sides -1 or 1, which the tables cover, so it gets no -1.
int faceOf(int axis, int side)
{
    for (int f = 0; f < 6; f++)
        if (faceAxis[f] == axis && faceSide[f] == side)
            return f;
    return -1;
}

// Lighting: global ambient 0.5 times the material, plus light 0's diffuse 0.5
// times the material times max(0, N.L); no light ambient, no specular.
double lit(double material, const Vec3& normal, const Vec3& vertex)
{
    const Vec3 light = {5, 10, 10};
    // The light has a position, so its direction differs from vertex to vertex. For the floor
    // vertex (0, 0, 0) the distance is 15 and N.L is 10/15, which gives a material of 1 the value
    // 0.5 + 0.333 = 0.833.
    const double ndl = std::max(0.0, dot(normal, unit(sub(light, vertex))));
    return std::min(1.0, material * 0.5 + material * 0.5 * ndl);
}

// Interpolation between the corners can't leave their lowest and highest values, so the four lit
// vertices bound each channel over the whole face.
Range bound(const double material[3], const Vec3& normal, const Vec3 vertices[4])
{
    Range r;
    for (int c = 0; c < 3; c++) {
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

Mat4 cubePlace(const Scene& s) { return scene::translate(s.cubeX, s.cubeY, 0) * scene::rotate(90, 0, 1, 1); }

// The face's own axis is fixed at +-0.5 while the other two run through the corners. The normal
// can go through the same matrix as the vertices because that matrix only turns and shifts, and
// turned() drops the shift.
Range cubeFace(const Scene& s, int face)
{
    const double colour[3] = {0.5, 0.5, 0.8};
    const Mat4 m = cubePlace(s);
    const int axis = faceAxis[face];
    Vec3 vertices[4];
    int k = 0;
    for (double a : {-0.5, 0.5})
        for (double b : {-0.5, 0.5}) {
            double p[3];
            p[axis] = 0.5 * faceSide[face];
            p[(axis + 1) % 3] = a;
            p[(axis + 2) % 3] = b;
            vertices[k++] = scene::transform(m, {p[0], p[1], p[2]});
        }
    double n[3] = {0, 0, 0};
    n[axis] = faceSide[face];
    // The mirror image, lit by the mirrored light, has the same N.L at the
    // mirrored vertex, so this range serves both.
    return bound(colour, turned(m, {n[0], n[1], n[2]}), vertices);
}

Range floorCell(int i, int j)
{
    // Red is 1 in both kinds of cell; green is 1 only where i + j is even, the same parity test as
    // Sample::yellowCell().
    const double colour[3] = {1, (i + j) % 2 == 0 ? 1.0 : 0.0, 0};
    const double x0 = -2 + i * 0.5, z0 = -2 + j * 0.5;
    const Vec3 vertices[4] = {{x0, 0, z0}, {x0 + 0.5, 0, z0}, {x0, 0, z0 + 0.5}, {x0 + 0.5, 0, z0 + 0.5}};
    return bound(colour, {0, 1, 0}, vertices);
}

// The default values describe a miss. hit() also accepts a ray that starts inside the box, where
// tIn is negative and tOut positive, so callers check the sign of the crossing they use.
struct BoxHit {
    double tIn = inf, tOut = -inf;
    int faceIn = -1, faceOut = -1;
    bool hit() const { return faceIn >= 0 && tIn <= tOut && tOut > 0; }
};

// Slab test of a ray given in the cube's own coordinates.
BoxHit box(const Vec3& o, const Vec3& d)
{
    // The ray is inside the box where it is inside all three slabs, so the latest entry and the
    // earliest exit are kept, each with its face.
    BoxHit h;
    h.tIn = -inf;
    h.tOut = inf;
    for (int axis = 0; axis < 3; axis++) {
        const double oa = component(o, axis), da = component(d, axis);
        // A ray parallel to a slab never crosses its planes, and dividing by da would be
        // meaningless. It misses if it starts outside the slab; otherwise this axis sets no limit.
        if (std::fabs(da) < 1e-12) {
            if (std::fabs(oa) > 0.5)
                return BoxHit{};
            continue;
        }
        const double tNeg = (-0.5 - oa) / da, tPos = (0.5 - oa) / da;
        const double tEnter = std::min(tNeg, tPos), tLeave = std::max(tNeg, tPos);
        // Moving in the positive direction, a ray enters at -0.5 and leaves at 0.5. With oa = -2
        // and da = 1, tNeg is 1.5 and tPos 2.5, so it enters through side -1.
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

// With alpha between 0 and 1 the low ends blend to the new low end and the high ends to the new
// high end, so lo stays at or below hi.
Range mix(const Range& top, double alpha, const Range& under)
{
    Range r;
    for (int c = 0; c < 3; c++) {
        r.lo[c] = alpha * top.lo[c] + (1 - alpha) * under.lo[c];
        r.hi[c] = alpha * top.hi[c] + (1 - alpha) * under.hi[c];
    }
    return r;
}

// Surfaces closer than this along the ray (scene units) are left to the
// 16-bit depth buffer.
const double depthMargin = 0.03;

}  // namespace

// The turn about the Y axis is not in the text, so a message that depends on it has to give it
// separately.
std::string describe(const Scene& s)
{
    std::ostringstream out;
    out << "offset (" << s.view.sceneOffsetX << ", " << s.view.sceneOffsetY << "), tilt " << s.view.angleX
        << ", cube (" << s.cubeX << ", " << s.cubeY << "), client " << s.view.width << "x" << s.view.height;
    return out.str();
}

Scene startingScene(int width, int height)
{
    Scene s;
    s.view.width = width;
    s.view.height = height;
    return s;
}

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

// The result is not of unit length. t = 1 lies on the near plane, and at() multiplies by the ray's
// length to get distances.
Vec3 Model::Line::direction(int column, int row) const
{
    return {start.x + column * perColumn.x + row * perRow.x, start.y + column * perColumn.y + row * perRow.y,
            start.z + column * perColumn.z + row * perRow.z};
}

// A pixel's ray starts at the camera and runs through the pixel's point on
// the near plane, which moves evenly with the column and the row; so does
// the ray's direction in scene and in cube coordinates.
Model::Model(const Scene& s) : scene_(s)
{
    const scene::View& v = s.view;
    const double aspect = double(v.height) / double(v.width);
    // The near-plane point of pixel (column, row), in eye space.
    const Vec3 start = {0.1 * (1.0 / v.width - 1), 0.1 * aspect * (1 - 1.0 / v.height), -0.3};
    const Vec3 perColumn = {0.2 / v.width, 0, 0}, perRow = {0, -0.2 * aspect / v.height, 0};
    // Undoes the view by applying the opposite steps in reverse order, the rightmost first: the
    // camera's distance of 10, the scene offset, the turn about Y, then the tilt about X.
    const Mat4 toScene = scene::rotate(-v.angleX, 1, 0, 0) * scene::rotate(-v.angleY, 0, 1, 0) *
                         scene::translate(-v.sceneOffsetX, -v.sceneOffsetY, 0) * scene::translate(0, 0, 10);
    // The camera is the origin of eye space and is moved as a point. The other three are
    // differences between points, so they go through turned(), which leaves out the shift.
    world_ = {scene::transform(toScene, {0, 0, 0}), turned(toScene, start), turned(toScene, perColumn),
              turned(toScene, perRow)};
    // The mirror image is the cube met by the ray mirrored through y = 0.
    const auto inCube = [&](double mirror) {
        // The flip acts on the scene ray first, then the inverse of cubePlace() brings it into the
        // cube's coordinates. These maps keep t unchanged along the ray, so at() can compare
        // crossings of the cube, the image and the floor directly. A change to cubePlace() must be
        // matched here.
        const Mat4 toCube = scene::rotate(-90, 0, 1, 1) * scene::translate(-s.cubeX, -s.cubeY, 0) *
                            scene::scale(1, mirror, 1);
        const Line l = {scene::transform(toCube, world_.origin), turned(toCube, world_.start),
                        turned(toCube, world_.perColumn), turned(toCube, world_.perRow)};
        return l;
    };
    cube_ = inCube(1);
    mirror_ = inCube(-1);
    // Lighting is worked out in scene coordinates, so these ranges depend on the cube's place but
    // not on the view's angles or offset.
    for (int f = 0; f < 6; f++)
        faces_[f] = cubeFace(s, f);
    for (int i = 0; i < 8; i++)
        for (int j = 0; j < 8; j++)
            cells_[i][j] = floorCell(i, j);
}

Sample Model::at(int column, int row) const
{
    Sample s;
    const Vec3 o = world_.origin, d = world_.direction(column, row);
    const double rayLength = std::sqrt(dot(d, d));
    const bool fromAbove = o.y > 0;

    double tFloor = inf;
    if (std::fabs(d.y) > 1e-12) {
        // The floor is the plane y = 0. A ray from y = 4 falling 0.1 per unit of t reaches it at t
        // = 40. A crossing behind the camera has t <= 0 and is dropped.
        const double t = -o.y / d.y;
        const Vec3 p = along(o, d, t);
        if (t > 0 && std::fabs(p.x) < 2 && std::fabs(p.z) < 2) {
            tFloor = t;
            // Cells are 0.5 wide and start at -2, so x = -1.3 gives 0.7 / 0.5 = 1.4 and cell 1.
            // Just below 2 the division can round up to 8, which the limit of 7 prevents.
            s.cellI = std::min(7, int(std::floor((p.x + 2) / 0.5)));
            s.cellJ = std::min(7, int(std::floor((p.z + 2) / 0.5)));
        }
    }

    // Pass 2: the image is kept under the floor (clip plane) and inside the
    // floor's upper side as seen (stencil); its nearest kept crossing shows.
    double tBase = inf;
    // A default Range is all zeros, so a ray that meets nothing keeps the black background.
    Range base;
    const BoxHit m = box(mirror_.origin, mirror_.direction(column, row));
    if (m.hit()) {
        // Both crossings are tried, nearest first. If the clip plane cuts away the entry, the exit
        // can still be kept, and the far face shows from its inner side.
        const double t[2] = {m.tIn, m.tOut};
        const int f[2] = {m.faceIn, m.faceOut};
        for (int k = 0; k < 2; k++) {
            if (t[k] <= 0)
                continue;
            if (along(o, d, t[k]).y > 0) {
                s.mirrorAboveFloor = true;
                continue;
            }
            s.mirrorBelowFloor = true;
            // Only the first kept crossing sets the colour, but the two flags are recorded for
            // crossings in front of the camera even when the image itself can't show.
            if (fromAbove && tFloor < inf && tBase == inf) {
                tBase = t[k];
                base = faces_[f[k]];
                s.face = f[k];
                s.seen = Seen::Mirror;
            }
        }
    }

    // Pass 3: the real cube, depth-tested against the image.
    const BoxHit c = box(cube_.origin, cube_.direction(column, row));
    if (c.hit() && c.tIn > 0) {
        // t is in multiples of the ray's length, so the gap is scaled before the comparison. With
        // a length of 0.3, a gap of 0.05 in t is 0.015 scene units, which counts as a tie. With no
        // image tBase is infinite and no tie arises.
        if (std::fabs(c.tIn - tBase) * rayLength < depthMargin)
            s.tie = true;
        if (c.tIn < tBase) {
            tBase = c.tIn;
            base = faces_[c.faceIn];
            s.face = c.faceIn;
            s.seen = Seen::Cube;
        }
    }

    // Pass 4: the floor at 30 % over whatever lies behind it.
    if (tFloor < inf) {
        if (tBase < inf && std::fabs(tFloor - tBase) * rayLength < depthMargin)
            s.tie = true;
        if (tFloor < tBase) {
            // The floor adds 0.3 of its colour to 0.7 of what is behind, so a red of 0.833 over
            // black gives 0.25. Mirror keeps its name below, since the image is only shown behind
            // a floor seen from above.
            s.colour = mix(cells_[s.cellI][s.cellJ], 0.3, base);
            if (s.seen == Seen::Black)
                s.seen = Seen::Floor;
            else if (s.seen == Seen::Cube)
                s.seen = Seen::CubeThroughFloor;
            return s;
        }
    }
    // Here the floor is missed or lies behind the cube. In the second case cellI and cellJ are
    // still set although that cell doesn't show.
    s.colour = base;
    return s;
}

bool Model::settled(int column, int row, int radius) const
{
    const Sample centre = at(column, row);
    if (centre.tie)
        return false;
    for (int dy = -radius; dy <= radius; dy++)
        for (int dx = -radius; dx <= radius; dx++) {
            const int x = column + dx, y = row + dy;
            // Pixels closer to the border than the radius are never settled: with radius 2 the
            // outer two columns and rows on each side drop out.
            if (x < 0 || y < 0 || x >= scene_.view.width || y >= scene_.view.height)
                return false;
            const Sample s = at(x, y);
            // The floor cell is ignored where the opaque cube shows, because a change of cell
            // behind it can't change the colour.
            if (s.tie || s.seen != centre.seen || s.face != centre.face ||
                (centre.seen != Seen::Cube && (s.cellI != centre.cellI || s.cellJ != centre.cellJ)))
                return false;
        }
    return true;
}

std::string saveFailure(const Shot& shot, const std::string& label)
{
    std::string path = "/tmp/tessavor-";
    // Replacing everything but letters and digits keeps separators out of the file name: "tilt
    // 30/left" becomes "tilt-30-left".
    for (char c : label)
        path += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    path += "-XXXXXX.ppm";
    // The 4 is the length of ".ppm", which must stay behind the XXXXXX that mkstemps fills in. It
    // writes the chosen name into path itself.
    const int fd = mkstemps(&path[0], 4);
    if (fd < 0)
        return "";
    std::ostringstream header;
    // Binary PPM stores RGB bytes from the top row down, the layout of Shot, so the pixels can
    // follow the header unchanged.
    header << "P6\n" << shot.width << " " << shot.height << "\n255\n";
    const std::string h = header.str();
    const bool written = write(fd, h.data(), h.size()) == ssize_t(h.size()) &&
                         write(fd, shot.rgb.data(), shot.rgb.size()) == ssize_t(shot.rgb.size());
    close(fd);
    return written ? path : "";
}

bool shows(const unsigned char* rgb, const Range& r, int tolerance)
{
    // A range of 0.5 to 0.6 with tolerance 3 spans 124.5 to 156, so levels 125 to 156 pass. All
    // three channels must fit.
    for (int c = 0; c < 3; c++)
        if (rgb[c] < r.lo[c] * 255 - tolerance || rgb[c] > r.hi[c] * 255 + tolerance)
            return false;
    return true;
}

std::string describe(const unsigned char* rgb)
{
    std::ostringstream s;
    s << "(" << int(rgb[0]) << ", " << int(rgb[1]) << ", " << int(rgb[2]) << ")";
    return s.str();
}

std::string describe(const Range& r)
{
    std::ostringstream s;
    s << "(";
    // The ends are rounded and shown without the tolerance, while shows() compares the unrounded
    // values.
    for (int c = 0; c < 3; c++)
        s << (c ? ", " : "") << std::lround(r.lo[c] * 255) << ".." << std::lround(r.hi[c] * 255);
    s << ")";
    return s.str();
}

Verdict judge(const Shot& shot, const Scene& scene, const Check& check)
{
    Verdict v;
    if (shot.width != scene.view.width || shot.height != scene.view.height || shot.empty()) {
        v.examples = "a picture of " + std::to_string(shot.width) + "x" + std::to_string(shot.height) +
                     " for a client of " + std::to_string(scene.view.width) + "x" +
                     std::to_string(scene.view.height);
        return v;
    }
    const Model model(scene);
    std::ostringstream first;
    // Starting half a step in centres the grid: step 4 looks at 2, 6, 10 and so on. The step must
    // be positive or the loops don't advance.
    for (int row = check.step / 2; row < shot.height; row += check.step)
        for (int column = check.step / 2; column < shot.width; column += check.step) {
            const Sample s = model.at(column, row);
            // pick costs nothing beyond the sample already made, while settled() casts up to 25
            // more rays at radius 2, so pick goes first.
            if ((check.pick && !check.pick(s)) || !model.settled(column, row, check.radius))
                continue;
            v.checked++;
            const unsigned char* p = shot.at(column, row);
            // wrong is only increased when the colour doesn't fit. It counts all misfits, but only
            // the first five are written out.
            if (!shows(p, s.colour, check.tolerance) && v.wrong++ < 5)
                first << "\n  (" << column << ", " << row << ") " << name(s.seen) << ": expected "
                      << describe(s.colour) << " (+-" << check.tolerance << "), got " << describe(p);
        }
    v.examples = first.str();
    return v;
}

// Costs one ray per grid pixel, with ties and edges counted like the rest. A picture of the wrong
// size scores 0, as if nothing matched.
double matching(const Shot& shot, const Scene& scene, int step, int tolerance)
{
    if (shot.width != scene.view.width || shot.height != scene.view.height || shot.empty())
        return 0;
    const Model model(scene);
    int counted = 0, matched = 0;
    for (int row = step / 2; row < shot.height; row += step)
        for (int column = step / 2; column < shot.width; column += step) {
            counted++;
            matched += shows(shot.at(column, row), model.at(column, row).colour, tolerance);
        }
    return counted ? double(matched) / counted : 0;
}

Fit fitSpin(const Shot& shot, Scene scene, double from, double span, int tolerance)
{
    // Edges are not left out while searching: at every turn they are a few
    // pixels, and the turn that fits best fits them too.
    auto search = [&](double first, double last, double by, int step) {
        // Starting below 0 lets the first angle win even when nothing matches. Later angles need a
        // strictly better score, so the earliest of equals is kept.
        double best = first, most = -1;
        // The extra half step keeps rounding in the repeated additions from losing the last angle.
        for (double a = first; a <= last + by / 2; a += by) {
            // Wraps into [0, 360), negative angles included: -1 becomes 359.
            scene.view.angleY = std::fmod(std::fmod(a, 360) + 360, 360);
            const double m = matching(shot, scene, step, tolerance);
            if (m > most)
                most = m, best = scene.view.angleY;
        }
        return best;
    };
    Fit fit;
    // The whole span is tried in steps of 1 degree on a sparse grid, then one degree either side
    // of the winner in steps of 0.1 on a denser one. The result can therefore lie up to a degree
    // outside the span.
    const double coarse = search(from, from + span, 1, 16);
    fit.angleY = search(coarse - 1, coarse + 1, 0.1, 4);
    // The search leaves the last angle it tried in scene, so the best one must be put back before
    // judging.
    scene.view.angleY = fit.angleY;
    Check check;
    check.tolerance = tolerance;
    fit.verdict = judge(shot, scene, check);
    return fit;
}

double turn(double from, double to)
{
    // fmod keeps the sign of the difference, so one correction by 360 is enough: from 350 to 10
    // gives -340, then 20. Exactly -180 becomes 180.
    double d = std::fmod(to - from, 360.0);
    if (d <= -180)
        d += 360;
    if (d > 180)
        d -= 360;
    return d;
}

double turn(double from, double to, double least, double most)
{
    double d = turn(from, to);
    // From 0 to 200 the short turn is -160; with least 0 and most 360 it becomes 200. A whole turn
    // is added only if the result stays within most.
    while (d < least && d + 360 <= most)
        d += 360;
    return d;
}

}  // namespace picture

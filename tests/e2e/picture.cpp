#include "picture.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

namespace e2e {

namespace {

struct Point {
    double x, y;  // window pixels, rows from the top
};

using Points = std::vector<Point>;

// A convex outline as the lines of its edges, a x + b y + c = 0 with (a, b)
// a unit normal pointing inwards.
struct Edge {
    double a, b, c;
};
using Polygon = std::vector<Edge>;

Point onScreen(const Scene& s, const scene::Vec3& p)
{
    const scene::Pixel px = scene::project(s.view, p);
    return {px.x, s.view.height - px.y};
}

double cross(const Point& o, const Point& a, const Point& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

Polygon hull(Points p)
{
    std::sort(p.begin(), p.end(), [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    Points h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); i++) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0)
            k--;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0)
            k--;
        h[k++] = p[i];
    }
    h.resize(k - 1);
    Polygon edges;
    for (size_t i = 0; i < h.size(); i++) {
        const Point& a = h[i];
        const Point& b = h[(i + 1) % h.size()];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        if (len > 0)  // cross(a, b, q) / len, written out
            edges.push_back({(a.y - b.y) / len, (b.x - a.x) / len, (a.x * b.y - a.y * b.x) / len});
    }
    return edges;
}

// Signed distance to the outline of a convex polygon: positive inside (then
// exact), negative outside (then no farther than the truth).
double inside(const Polygon& poly, const Point& q)
{
    double d = 1e9;
    for (const Edge& e : poly)
        d = std::min(d, e.a * q.x + e.b * q.y + e.c);
    return d;
}

// The cube: edge 1 at (cubeX, cubeY, 0), a quarter turn about (0, 1, 1);
// `mirror` flips it through the floor plane.
Polygon cubeOutline(const Scene& s, bool mirror)
{
    const scene::Mat4 place = scene::translate(s.cubeX, s.cubeY, 0) * scene::rotate(90, 0, 1, 1);
    Points corners;
    for (double x : {-0.5, 0.5})
        for (double y : {-0.5, 0.5})
            for (double z : {-0.5, 0.5}) {
                scene::Vec3 p = scene::transform(place, {x, y, z});
                if (mirror)
                    p.y = -p.y;
                corners.push_back(onScreen(s, p));
            }
    return hull(corners);
}

Polygon floorOutline(const Scene& s)
{
    return hull({onScreen(s, {-2, 0, -2}), onScreen(s, {2, 0, -2}), onScreen(s, {2, 0, 2}), onScreen(s, {-2, 0, 2})});
}

struct Outlines {
    Polygon cube, mirror, floor;
};

// Seen from below, the floor's marking pass culls it and no mirror image is drawn.
Outlines outlines(const Scene& s)
{
    const bool fromAbove = scene::cameraInScene(s.view).y > 0;
    return {cubeOutline(s, false), fromAbove ? cubeOutline(s, true) : Polygon{{0, 0, -1e9}}, floorOutline(s)};
}

Seen expectedAt(const Outlines& o, const Point& q, double* margin)
{
    const double cube = inside(o.cube, q), mirror = inside(o.mirror, q), floor = inside(o.floor, q);
    // The real cube hides everything behind it; the mirror image shows only
    // through the floor, and the floor over black elsewhere.
    if (cube > 0) {
        *margin = cube;
        return Seen::bluish;
    }
    *margin = -cube;
    if (floor > 0) {
        *margin = std::min({*margin, floor, std::abs(mirror)});
        return mirror > 0 ? Seen::bluish : Seen::floor;
    }
    *margin = std::min(*margin, -floor);
    return Seen::background;
}

double agreementOf(const Shot& shot, const Outlines& o, int step)
{
    int counted = 0, matched = 0;
    for (int row = step / 2; row < shot.height; row += step)
        for (int column = step / 2; column < shot.width; column += step) {
            const Seen seen = classify(shot.at(column, row));
            if (seen == Seen::unknown)
                continue;
            double margin;
            const Seen want = expectedAt(o, {column + 0.5, row + 0.5}, &margin);
            if (margin < 2)
                continue;
            counted++;
            matched += seen == want;
        }
    return counted ? double(matched) / counted : 0;
}

}  // namespace

Seen classify(const unsigned char* p)
{
    const int r = p[0], g = p[1], b = p[2];
    if (std::max({r, g, b}) <= 8)
        return Seen::background;
    if (b <= 8 && r >= 30)
        return Seen::floor;
    if (b >= 40)
        return Seen::bluish;
    return Seen::unknown;
}

Seen expected(const Scene& s, int column, int row, double* margin)
{
    return expectedAt(outlines(s), {column + 0.5, row + 0.5}, margin);
}

double agreement(const Shot& shot, const Scene& s, int step) { return agreementOf(shot, outlines(s), step); }

Fit fitSpin(const Shot& shot, Scene s, double from, double span)
{
    Fit best;
    best.agreement = -1;
    auto consider = [&](double angle, int step) {
        s.view.angleY = angle;
        const double a = agreementOf(shot, outlines(s), step);
        if (a > best.agreement)
            best = {angle, a};
    };
    for (double a = from; a < from + span + 0.001; a += 1)
        consider(std::fmod(a + 360, 360), 6);
    const double coarse = best.angleY;
    best.agreement = -1;
    for (double a = coarse - 1; a <= coarse + 1.001; a += 0.1)
        consider(std::fmod(a + 360, 360), 2);
    return best;
}

double turn(double from, double to)
{
    double d = std::fmod(to - from, 360.0);
    if (d <= -180)
        d += 360;
    if (d > 180)
        d -= 360;
    return d;
}

std::string describe(const Scene& s)
{
    std::ostringstream out;
    out << "offset (" << s.view.sceneOffsetX << ", " << s.view.sceneOffsetY << "), tilt " << s.view.angleX
        << ", cube (" << s.cubeX << ", " << s.cubeY << "), client " << s.view.width << "x" << s.view.height;
    return out.str();
}

}  // namespace e2e

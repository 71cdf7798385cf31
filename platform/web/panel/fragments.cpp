// The fragment rules of fragments.h. The order is WebGL's for the subset's
// shaders: the clip plane's discard in the fragment shader comes before any
// test, so a cut fragment changes no buffer; the stencil test, then the
// depth test, each with its stencil operation; then the blend, with the
// stored colour read back as 8 bits and the destination's alpha 1, as the
// boards and the canvas keep it. Depth is kept in 24 bits, as the
// contexts have it, so that a surface drawn twice at the same depth fails
// GL_LESS against itself.
#include "fragments.h"

#include "pipeline.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

static const unsigned farDepth = (1u << 24) - 1;

double fragmentDepth(unsigned stored)
{
    return double(stored) / farDepth;
}

unsigned char fragmentChannel(double value)
{
    return (unsigned char)std::lround(std::min(1.0, std::max(0.0, value)) * 255);
}

void fragmentsStart(FragmentBuffers& b, int width, int height, int clientWidth, int clientHeight, int x, int y)
{
    b.width = width;
    b.height = height;
    b.clientWidth = clientWidth > 0 ? clientWidth : width;
    b.clientHeight = clientHeight > 0 ? clientHeight : height;
    const int keep[4] = {x < 0 ? 0 : x, x < 0 ? 0 : y, x < 0 ? width : 1, x < 0 ? height : 1};
    std::copy(keep, keep + 4, b.keep);
    const size_t n = size_t(keep[2]) * size_t(keep[3]);
    b.colour.assign(n * 3, 0);
    b.depth.assign(n, farDepth);
    b.stencil.assign(n, 0);
    b.watchedCount = 0;
    b.quadCount = 0;
}

static void clear(FragmentBuffers& b, unsigned mask, const Gl11State::Drawing& d)
{
    const size_t n = b.depth.size();
    if (mask & GL_COLOR_BUFFER_BIT)
        for (size_t i = 0; i < n; i++)
            for (int c = 0; c < 3; c++)
                if (d.colourMask[c])
                    b.colour[3 * i + c] = fragmentChannel(d.clearColour[c]);
    if (mask & GL_DEPTH_BUFFER_BIT)
        std::fill(b.depth.begin(), b.depth.end(), farDepth);
    if (mask & GL_STENCIL_BUFFER_BIT)
        std::fill(b.stencil.begin(), b.stencil.end(), (unsigned char)0);
}

void fragmentsCall(FragmentBuffers& b, int call, const Gl11Call& made, const Gl11State& after)
{
    if (made.name == gl11Clear && !after.inBegin)
        clear(b, unsigned(made.args[0]), after.drawing);
    else if (made.name == gl11Begin)
        b.quadCount = 0;
    else if (made.name == gl11Vertex3f && after.inBegin) {
        // The state is the one the vertex met: a vertex changes none of it.
        b.quad[b.quadCount++] = gl11Vertex(float(made.args[0]), float(made.args[1]), float(made.args[2]));
        if (b.quadCount < 4)
            return;
        b.quadCount = 0;
        const Gl11Vertex* q = b.quad;
        const Gl11Vertex triangles[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
        fragmentsDraw(b, call, triangles, 6, after.drawing);
    }
}

// GL's numbers for what the subset's header does not name.
static bool stencilPasses(unsigned func, unsigned ref, unsigned value)
{
    switch (func) {
    case 0x0200: return false;           // GL_NEVER
    case 0x0201: return ref < value;     // GL_LESS
    case 0x0203: return ref <= value;    // GL_LEQUAL
    case 0x0204: return ref > value;     // GL_GREATER
    case 0x0206: return ref >= value;    // GL_GEQUAL
    case GL_EQUAL: return ref == value;
    case 0x0205: return ref != value;    // GL_NOTEQUAL
    default: return true;
    }
}

static unsigned char stencilOp(unsigned op, unsigned char value, int ref)
{
    switch (op) {
    case 0: return 0;  // GL_ZERO
    case GL_REPLACE: return (unsigned char)(ref & 0xff);
    case 0x1E02: return value == 255 ? value : (unsigned char)(value + 1);  // GL_INCR
    case 0x1E03: return value == 0 ? value : (unsigned char)(value - 1);    // GL_DECR
    case 0x150A: return (unsigned char)~value;                              // GL_INVERT
    default: return value;
    }
}

static double blendFactor(unsigned factor, const float* source, double destination, int c)
{
    switch (factor) {
    case 0: return 0;                          // GL_ZERO
    case 0x0300: return source[c];             // GL_SRC_COLOR
    case 0x0301: return 1 - source[c];         // GL_ONE_MINUS_SRC_COLOR
    case GL_SRC_ALPHA: return source[3];
    case GL_ONE_MINUS_SRC_ALPHA: return 1 - source[3];
    case 0x0306: return destination;           // GL_DST_COLOR
    case 0x0307: return 1 - destination;       // GL_ONE_MINUS_DST_COLOR
    case 0x0305: return 0;                     // GL_ONE_MINUS_DST_ALPHA
    default: return 1;                         // GL_ONE, GL_DST_ALPHA
    }
}

static unsigned depth24(double z)
{
    return unsigned(std::lround(std::min(1.0, std::max(0.0, z)) * farDepth));
}

// A fragment of `depth` and `colour` at pixel `i` through the tests and
// the blend; its fate.
static FragmentFate shade(FragmentBuffers& b, size_t i, double depth, const float* colour, const Gl11State::Drawing& d)
{
    unsigned char& stencil = b.stencil[i];
    FragmentFate fate = fateDrawn;
    if (d.stencilTest && !stencilPasses(d.stencilFunc, unsigned(d.stencilRef) & d.stencilMask, stencil & d.stencilMask))
        fate = fateStencil;
    const unsigned z = depth24(depth);
    if (fate == fateDrawn && d.depthTest && !(z < b.depth[i]))
        fate = fateDepth;
    // The operation for a failed stencil test, a failed depth test, or both passed.
    if (d.stencilTest)
        stencil = stencilOp(d.stencilOp[fate == fateStencil ? 0 : fate == fateDepth ? 1 : 2], stencil, d.stencilRef);
    if (fate != fateDrawn)
        return fate;
    if (d.depthTest)
        b.depth[i] = z;
    for (int c = 0; c < 3; c++) {
        if (!d.colourMask[c])
            continue;
        const double dst = b.colour[3 * i + c] / 255.0;
        const double v = d.blend ? colour[c] * blendFactor(d.blendFactors[0], colour, dst, c) +
                                       dst * blendFactor(d.blendFactors[1], colour, dst, c)
                                 : colour[c];
        b.colour[3 * i + c] = fragmentChannel(v);
    }
    return fateDrawn;
}

// An edge a -> c of a counter-clockwise triangle owns the pixel centres on
// it when it is a left edge (running down) or a top one (flat, running
// left), so that triangles sharing it do not both draw there.
static bool owns(double e, double dx, double dy)
{
    return e > 0 || (e == 0 && (dy < 0 || (dy == 0 && dx < 0)));
}

static void triangle(FragmentBuffers& b, int call, const Gl11Vertex* v, const Gl11State::Drawing& d)
{
    for (int k = 0; k < 3; k++)
        if (!(v[k].position[3] > 0))
            return;  // behind the eye: not in the program's scene
    // The viewport in the grid, as the raster layer scales it into a box.
    const double sx = double(b.width) / b.clientWidth, sy = double(b.height) / b.clientHeight;
    const bool whole = d.viewport[2] <= 0 || d.viewport[3] <= 0;
    const int port[4] = {int(std::lround((whole ? 0 : d.viewport[0]) * sx)), int(std::lround((whole ? 0 : d.viewport[1]) * sy)),
                         int(std::lround((whole ? b.clientWidth : d.viewport[2]) * sx)),
                         int(std::lround((whole ? b.clientHeight : d.viewport[3]) * sy))};
    double x[3], y[3], z[3], q[3];
    for (int k = 0; k < 3; k++) {
        const float* p = v[k].position;
        q[k] = 1.0 / p[3];
        x[k] = port[0] + (p[0] * q[k] + 1) * port[2] / 2;
        y[k] = port[1] + (p[1] * q[k] + 1) * port[3] / 2;
        z[k] = (p[2] * q[k] + 1) / 2;
    }
    const double area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (area == 0)
        return;
    const bool front = area > 0, culled = d.cullFace && !front;
    // Walked counter-clockwise whichever way it is wound.
    const int order[3] = {0, front ? 1 : 2, front ? 2 : 1};
    const int* k = b.keep;
    const int x0 = std::max({int(std::floor(std::min({x[0], x[1], x[2]}))), port[0], k[0]});
    const int x1 = std::min({int(std::ceil(std::max({x[0], x[1], x[2]}))), port[0] + port[2] - 1, k[0] + k[2] - 1});
    const int y0 = std::max({int(std::floor(std::min({y[0], y[1], y[2]}))), port[1], k[1]});
    const int y1 = std::min({int(std::ceil(std::max({y[0], y[1], y[2]}))), port[1] + port[3] - 1, k[1] + k[3] - 1});
    for (int py = y0; py <= y1; py++)
        for (int px = x0; px <= x1; px++) {
            const bool watch = px == b.watchX && py == b.watchY;
            // A culled triangle changes nothing: only the watched pixel is looked at.
            if (culled && !watch)
                continue;
            const double cx = px + 0.5, cy = py + 0.5;
            double l[3], sum = 0;
            bool inside = true;
            for (int k = 0; k < 3; k++) {
                const int a = order[(k + 1) % 3], c = order[(k + 2) % 3];
                const double dx = x[c] - x[a], dy = y[c] - y[a];
                l[order[k]] = dx * (cy - y[a]) - dy * (cx - x[a]);
                inside = inside && owns(l[order[k]], dx, dy);
                sum += l[order[k]];
            }
            double depth = 0, w = 0, clip = 0;
            float colour[4] = {};
            for (int k = 0; k < 3; k++) {
                depth += l[k] / sum * z[k];
                w += l[k] * q[k];
            }
            if (!inside || depth < 0 || depth > 1)
                continue;
            for (int k = 0; k < 3; k++) {
                const double p = l[k] * q[k] / w;
                clip += p * v[k].clipDistance;
                for (int c = 0; c < 4; c++)
                    colour[c] += float(p * v[k].colour[c]);
            }
            const size_t i = size_t(py - k[1]) * size_t(k[2]) + size_t(px - k[0]);
            Fragment* f = watch && b.watchedCount < 48 ? &b.watched[b.watchedCount++] : nullptr;
            if (f != nullptr) {
                *f = Fragment{call, fateDrawn, front, {colour[0], colour[1], colour[2], colour[3]}, depth, clip, d};
                std::copy(&b.colour[3 * i], &b.colour[3 * i] + 3, f->colourBefore);
                f->depthBefore = fragmentDepth(b.depth[i]);
                f->stencilBefore = b.stencil[i];
            }
            const FragmentFate fate = culled ? fateCulled : clip < 0 ? fateCut : shade(b, i, depth, colour, d);
            if (f != nullptr) {
                f->fate = fate;
                std::copy(&b.colour[3 * i], &b.colour[3 * i] + 3, f->colourAfter);
                f->depthAfter = fragmentDepth(b.depth[i]);
                f->stencilAfter = b.stencil[i];
            }
        }
}

void fragmentsDraw(FragmentBuffers& b, int call, const Gl11Vertex* vertices, int count,
                   const Gl11State::Drawing& drawing)
{
    for (int k = 0; k + 2 < count; k += 3)
        triangle(b, call, vertices + k, drawing);
}

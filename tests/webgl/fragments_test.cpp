// A frame followed fragment by fragment, as the page's pixel history and its
// depth and stencil pictures follow it: small frames in clip space (every
// matrix the identity, an 8 x 8 client on an 8 x 8 grid), made through the
// entry points, kept by the tap and made again, with the fate each rule
// gives a fragment on the watched pixel and what it leaves in the buffers.
#include "fragments.h"
#include "pipeline.h"
#include "record.h"
#include "replay.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

void quad(float x0, float y0, float x1, float y1, float z, const float colour[4], bool clockwise = false)
{
    glBegin(GL_QUADS);
    glColor4f(colour[0], colour[1], colour[2], colour[3]);
    glVertex3f(x0, y0, z);
    if (clockwise) {
        glVertex3f(x0, y1, z);
        glVertex3f(x1, y1, z);
        glVertex3f(x1, y0, z);
    } else {
        glVertex3f(x1, y0, z);
        glVertex3f(x1, y1, z);
        glVertex3f(x0, y1, z);
    }
    glEnd();
}

// The frame `draw` makes, followed on the grid with pixel (x, y) watched,
// and, with `alone`, kept alone.
FragmentBuffers follow(const std::function<void()>& draw, int x, int y, bool alone = false)
{
    gl11Reset();
    glViewport(0, 0, 8, 8);
    recordFrames(true);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    draw();
    glFlush();
    const Gl11Frame frame = recordedFrame;
    recordFrames(false);
    FragmentBuffers b;
    fragmentsStart(b, 8, 8, 8, 8, alone ? x : -1, alone ? y : -1);
    b.watchX = x;
    b.watchY = y;
    gl11Restore(frame.start);
    for (int i = 0; i < int(frame.calls.size()); i++) {
        replayCall(frame.calls[size_t(i)]);
        fragmentsCall(b, i, frame.calls[size_t(i)], gl11Current());
    }
    return b;
}

const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1}, blue[4] = {0, 0, 1, 1}, yellow30[4] = {1, 1, 0, 0.3f};

void depthScene()
{
    glEnable(GL_DEPTH_TEST);
    quad(-1, -1, 1, 1, 0.5f, red);
    quad(-1, -1, 1, 1, -0.5f, green);
    quad(-1, -1, 1, 1, 0, blue);
}

// Marks the left half with 1, then draws inside the mark alone.
void stencilScene()
{
    glEnable(GL_STENCIL_TEST);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_ALWAYS, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    quad(-1, -1, 0, 1, 0, red);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    quad(-1, -1, 1, 1, 0, green);
}

void blendScene()
{
    quad(-1, -1, 1, 1, 0, red);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    quad(-1, -1, 1, 1, 0, yellow30);
}

void cullScene()
{
    glEnable(GL_CULL_FACE);
    quad(-1, -1, 1, 1, 0, red, true);
    quad(-1, -1, 1, 1, 0, green);
}

// Keeps y <= 0 of eye space, as the mirror's plane keeps the image under
// the floor.
void clipScene()
{
    const GLdouble below[4] = {0, -1, 0, 0};
    glClipPlane(GL_CLIP_PLANE0, below);
    glEnable(GL_CLIP_PLANE0);
    quad(-1, -1, 1, 1, 0, green);
    glDisable(GL_CLIP_PLANE0);
}

struct Row {
    const char* name;
    void (*scene)();
    int x, y;
    std::vector<FragmentFate> fates;
    unsigned char colour[3];  // the pixel's at the end
    unsigned char stencil;
};

std::string fates(const FragmentBuffers& b)
{
    static const char* const names[] = {"cut", "culled", "stencil", "depth", "drawn"};
    std::string s;
    for (int k = 0; k < b.watchedCount; k++)
        s += std::string(s.empty() ? "" : " ") + names[b.watched[k].fate];
    return s;
}

TEST(Fragments, EachRuleGivesTheWatchedPixelsFragmentsTheirFates)
{
    const Row rows[] = {
        // Two triangles a quad: one fragment of each quad on a pixel.
        {"the nearer quad over the farther, then one between failing", depthScene, 3, 3,
         {fateDrawn, fateDrawn, fateDepth}, {0, 255, 0}, 0},
        {"inside the mark", stencilScene, 1, 4, {fateDrawn, fateDrawn}, {0, 255, 0}, 1},
        {"past the mark", stencilScene, 6, 4, {fateStencil}, {0, 0, 0}, 0},
        {"30 % yellow over red", blendScene, 2, 5, {fateDrawn, fateDrawn}, {255, 77, 0}, 0},
        {"a clockwise quad culled, then a counter-clockwise one", cullScene, 5, 2, {fateCulled, fateDrawn},
         {0, 255, 0}, 0},
        {"above the clip plane", clipScene, 4, 6, {fateCut}, {0, 0, 0}, 0},
        {"below the clip plane", clipScene, 4, 1, {fateDrawn}, {0, 255, 0}, 0},
    };
    for (const Row& row : rows) {
        const FragmentBuffers b = follow(row.scene, row.x, row.y);
        std::vector<FragmentFate> got;
        for (int k = 0; k < b.watchedCount; k++)
            got.push_back(b.watched[k].fate);
        EXPECT_EQ(got, row.fates) << row.name << ": fates " << fates(b);
        const size_t i = size_t(row.y) * 8 + row.x;
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(int(b.colour[3 * i + c]), int(row.colour[c])) << row.name << ", channel " << c;
        EXPECT_EQ(int(b.stencil[i]), int(row.stencil)) << row.name;
        ASSERT_GT(b.watchedCount, 0) << row.name;
        const Fragment& last = b.watched[b.watchedCount - 1];
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(int(last.colourAfter[c]), int(row.colour[c])) << row.name << ": the last fragment's colour after";
        // The pixel kept alone has the same history.
        const FragmentBuffers one = follow(row.scene, row.x, row.y, true);
        EXPECT_EQ(one.depth.size(), 1u);
        EXPECT_EQ(fates(one), fates(b)) << row.name << ", kept alone";
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(int(one.colour[size_t(c)]), int(row.colour[c])) << row.name << ", kept alone, channel " << c;
    }
}

TEST(Fragments, AFailedFragmentKeepsWhatItMetAndAPassedOneSaysWhatItLeft)
{
    const FragmentBuffers depth = follow(depthScene, 3, 3);
    ASSERT_EQ(depth.watchedCount, 3);
    const Fragment& between = depth.watched[2];
    EXPECT_NEAR(between.depth, 0.5, 1e-6) << "the failing quad's window depth";
    EXPECT_NEAR(between.depthBefore, 0.25, 1e-6) << "the depth it met";
    EXPECT_EQ(between.depthAfter, between.depthBefore) << "a failed fragment writes no depth";
    EXPECT_EQ(int(between.colourAfter[1]), 255) << "nor colour";

    const FragmentBuffers past = follow(stencilScene, 6, 4);
    ASSERT_EQ(past.watchedCount, 1);
    const Fragment& f = past.watched[0];
    EXPECT_EQ(f.drawing.stencilFunc, unsigned(GL_EQUAL));
    EXPECT_EQ(f.drawing.stencilRef, 1);
    EXPECT_EQ(f.stencilBefore, 0);

    const FragmentBuffers blend = follow(blendScene, 2, 5);
    ASSERT_EQ(blend.watchedCount, 2);
    EXPECT_NEAR(blend.watched[1].colour[3], 0.3, 1e-6) << "the alpha it brought";
    EXPECT_EQ(int(blend.watched[1].colourBefore[0]), 255);

    const FragmentBuffers cull = follow(cullScene, 5, 2);
    ASSERT_GT(cull.watchedCount, 0);
    EXPECT_FALSE(cull.watched[0].front) << "the culled face is wound clockwise on screen";
}

// Abutting quads, and the two triangles of each, share their edges: with
// every fragment counted in the stencil, each of two layers draws each
// pixel exactly once, none twice on an edge and none left out.
TEST(Fragments, SharedEdgesDrawEachPixelOnce)
{
    const FragmentBuffers b = follow(
        [] {
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(GL_ALWAYS, 0, 0xff);
            const GLenum incr = 0x1E02;  // GL_INCR, which the subset's header does not name
            glStencilOp(incr, incr, incr);
            // Its diagonal, and the edges at 0.125, run through pixel centres.
            quad(-1, -1, 1, 1, 0, red);
            quad(-1, -1, 0.125f, 1, 0, red);
            quad(0.125f, -1, 1, 0.125f, 0, green);
            quad(0.125f, 0.125f, 1, 1, 0, blue);
        },
        0, 0);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            EXPECT_EQ(int(b.stencil[size_t(y) * 8 + x]), 2) << "pixel " << x << ", " << y;
}

}  // namespace

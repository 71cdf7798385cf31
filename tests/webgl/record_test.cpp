// The frame's calls as the page's panel keeps them: written as the program
// wrote them, made again to the same effect, and split into the mirror's
// passes by the rule the pass pictures use.
#include "passes.h"
#include "record.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The rasteriser's stand-in, in webgl11_test.cpp.
extern std::vector<std::string> rasterCalls();

namespace {

// The renderer's frame in its shape: the frame's set-up, then the passes.
void mirrorFrame(float angle)
{
    const GLdouble rownanie[] = {0, -1, 0, 0};
    const GLfloat pozycja[] = {5, 10, 10, 1};
    const auto quads = [](int n) {
        for (int i = 0; i < n; i++) {
            glBegin(GL_QUADS);
            glColor4f(1, 1, 0, 0.3f);
            for (int v = 0; v < 4; v++)
                glVertex3f(float(v & 1), 0.5f, float(v >> 1));
            glEnd();
        }
    };
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    gluLookAt(0, 0, 10, 0, 0, 0, 0, 1, 0);
    glRotatef(angle, 0, 1, 0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_ALWAYS, 1, 1);
    glEnable(GL_CULL_FACE);
    quads(3);
    glDisable(GL_CULL_FACE);
    glEnable(GL_CLIP_PLANE0);
    glClipPlane(GL_CLIP_PLANE0, rownanie);
    glPushMatrix();
    glScalef(1, -1, 1);
    glLightfv(GL_LIGHT0, GL_POSITION, pozycja);
    quads(1);
    glPopMatrix();
    glDisable(GL_CLIP_PLANE0);
    glDisable(GL_STENCIL_TEST);
    quads(1);
    glEnable(GL_BLEND);
    quads(3);
    glDisable(GL_BLEND);
    glFlush();
}

TEST(Gl11Record, WritesEachCallAsTheProgramWroteIt)
{
    gl11Reset();
    gl11Watch(true);
    mirrorFrame(30);
    std::vector<std::string> texts;
    for (const Gl11Call& c : gl11Recorded.calls)
        texts.push_back(gl11Text(c));
    gl11Watch(false);
    for (const char* expected :
         {"glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)", "gluLookAt(0, 0, 10, 0, 0, 0, 0, 1, 0)",
          "glRotatef(30, 0, 1, 0)", "glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE)",
          "glStencilFunc(GL_ALWAYS, 1, 1)", "glClipPlane(GL_CLIP_PLANE0, {0, -1, 0, 0})", "glScalef(1, -1, 1)",
          "glLightfv(GL_LIGHT0, GL_POSITION, {5, 10, 10, 1})", "glBegin(GL_QUADS)", "glColor4f(1, 1, 0, 0.3)"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    // gluLookAt's own move is not a call of the program's.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("glTranslatef(-0, -0, -10)")), 0);
}

TEST(Gl11Record, PassesEndWhereTheRuleSays)
{
    gl11Reset();
    gl11Watch(true);
    mirrorFrame(30);
    int ends[4];
    ASSERT_TRUE(gl11PassEnds(gl11Recorded, ends));
    const char* const at[4] = {"glDisable(GL_CULL_FACE)", "glDisable(GL_STENCIL_TEST)", "glEnable(GL_BLEND)",
                               "glDisable(GL_BLEND)"};
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(gl11Text(gl11Recorded.calls[size_t(ends[k])]), at[k]) << "pass " << k + 1;

    // A frame without the mark's stencil clear has no passes.
    gl11Watch(true);
    glEnable(GL_BLEND);
    glDisable(GL_BLEND);
    EXPECT_FALSE(gl11PassEnds(gl11Recorded, ends));
    gl11Watch(false);
}

TEST(Gl11Record, MadeAgainTheFrameHandsTheRasteriserTheSame)
{
    gl11Reset();
    (void)rasterCalls();
    gl11Watch(true);
    mirrorFrame(42);
    const Gl11Frame frame = gl11Recorded;
    gl11Watch(false);
    const std::vector<std::string> made = rasterCalls();

    gl11Restore(frame.start);
    (void)rasterCalls();
    for (const Gl11Call& c : frame.calls)
        gl11Replay(c);
    EXPECT_EQ(rasterCalls(), made);
    EXPECT_TRUE(gl11Recorded.calls.empty()) << "expected nothing kept while making calls again";
}

}  // namespace

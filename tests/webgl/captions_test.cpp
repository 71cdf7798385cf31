// The panel's words for a frame, from frames drawn through the subset in
// the renderer's shape: what the subset counts of the triangles it is given,
// each pass's caption and what it drew, the state line, what a call set and
// whether that changed anything, a run's calls, a call left out, and the
// matrices, each judged against the test's own reckoning of the scene.
#include "captions.h"
#include "effects.h"
#include "pipeline.h"
#include "record.h"
#include "replay.h"
#include "state_at.h"
#include "text.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The floor: 8 x 8 cells of 0.5 in y = 0, each wound counter-clockwise
// seen from above, in two colours at alpha 0.3.
void floorCells()
{
    glPushMatrix();
    glTranslatef(-2, 0, -2);
    glNormal3f(0, 1, 0);
    for (int i = 0; i < 8; i++)
        for (int j = 0; j < 8; j++) {
            glBegin(GL_QUADS);
            glColor4f(1, (i + j) % 2 == 0 ? 1.0f : 0.0f, 0, 0.3f);
            glVertex3f(i * 0.5f, 0, (j + 1) * 0.5f);
            glVertex3f((i + 1) * 0.5f, 0, (j + 1) * 0.5f);
            glVertex3f((i + 1) * 0.5f, 0, j * 0.5f);
            glVertex3f(i * 0.5f, 0, j * 0.5f);
            glEnd();
        }
    glPopMatrix();
}

const GLfloat lightAt[] = {5, 10, 10, 1};

// The cube's underside alone, 1 x 1 at y = cubeY - 0.5, its light placed
// under the caller's matrix.
void cubeBottom(float cubeY)
{
    glColor3f(0.5f, 0.5f, 0.8f);
    glLightfv(GL_LIGHT0, GL_POSITION, lightAt);
    glPushMatrix();
    glTranslatef(0, cubeY, 0);
    glBegin(GL_QUADS);
    glNormal3f(0, -1, 0);
    glVertex3f(-0.5f, -0.5f, 0.5f);
    glVertex3f(-0.5f, -0.5f, -0.5f);
    glVertex3f(0.5f, -0.5f, -0.5f);
    glVertex3f(0.5f, -0.5f, 0.5f);
    glEnd();
    glPopMatrix();
}

// A frame in the renderer's four passes, the scene turned by `angleY`
// about y and then tilted 30 degrees about x, as the program turns it.
void mirrorFrame(float angleY, float cubeY)
{
    const GLdouble floorPlane[] = {0, -1, 0, 0};
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    gluLookAt(0, 0, 10, 0, 0, 0, 0, 1, 0);
    glRotatef(angleY, 0, 1, 0);
    glRotatef(30, 1, 0, 0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glEnable(GL_CULL_FACE);
    floorCells();
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glEnable(GL_CLIP_PLANE0);
    glClipPlane(GL_CLIP_PLANE0, floorPlane);
    glPushMatrix();
    glScalef(1, -1, 1);
    cubeBottom(cubeY);
    glPopMatrix();
    glDisable(GL_CLIP_PLANE0);
    glDisable(GL_STENCIL_TEST);
    cubeBottom(cubeY);
    glEnable(GL_BLEND);
    floorCells();
    glDisable(GL_BLEND);
    glFlush();
}

// The calls the tap holds back, by their text, each the first of its kind
// in a frame.
std::vector<std::string> leftOut;
std::vector<std::string> metOnce;

bool holdBack(const Gl11Call& call)
{
    const std::string text = callText(call);
    for (const std::string& l : leftOut)
        if (l == text && std::find(metOnce.begin(), metOnce.end(), text) == metOnce.end()) {
            metOnce.push_back(text);
            return false;
        }
    return true;
}

// The second of two frames drawn alike, so that it starts from the state
// the first left, as each frame of the program does, with the calls
// `without` left out of both; the projection is the program's.
Gl11Frame drawnFrame(float angleY, float cubeY, std::vector<std::string> without = {})
{
    gl11Reset();
    glMatrixMode(GL_PROJECTION);
    glFrustum(-0.1, 0.1, -0.075, 0.075, 0.3, 50);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    leftOut = without;
    callMet = holdBack;
    recordFrames(true);
    for (int f = 0; f < 2; f++) {
        metOnce.clear();
        recordFrames(true);
        mirrorFrame(angleY, cubeY);
    }
    const Gl11Frame frame = recordedFrame;
    recordFrames(false);
    callMet = nullptr;
    return frame;
}

// The index of the `n`th call (from 1) written `text`, or, for n = 0, the last.
int callAt(const Gl11Frame& frame, const std::string& text, int n = 1)
{
    int found = -1;
    for (int i = 0; i < int(frame.calls.size()); i++)
        if (callText(frame.calls[size_t(i)]) == text) {
            found = i;
            if (--n == 0)
                return i;
        }
    return found;
}

std::string effectOf(const Gl11Frame& frame, int first, int last)
{
    return unmarked(effectLine(frame, first, last, stateAt(frame, first), stateAt(frame, last + 1)));
}

// Where the test's own turns put a point of the scene in eye coordinates:
// about x by 30 degrees, about y by `angleY`, then 10 away from the eye.
std::string eyePoint(float angleY, double x, double y, double z)
{
    const double a = 30 * M_PI / 180, b = angleY * M_PI / 180;
    const double y1 = y * std::cos(a) - z * std::sin(a), z1 = y * std::sin(a) + z * std::cos(a);
    const double at[3] = {x * std::cos(b) + z1 * std::sin(b), y1, -x * std::sin(b) + z1 * std::cos(b) - 10};
    std::string text;
    addValues(text, at, 3);
    return text;
}

// The floor's first and last calls in pass 1 (k = 0) or pass 4 (k = 1):
// from the first glBegin after its glNormal3f to its last glEnd.
void floorRun(const Gl11Frame& frame, int k, int& first, int& last)
{
    first = callAt(frame, "glBegin(GL_QUADS)", 1 + k * 66);
    last = first + 64 * 7 - 1;
}

TEST(PanelCount, TheSubsetCountsWhatIsLeftOfEachTriangleAfterClippingAndCulling)
{
    for (const float angle : {30.0f, 180.0f}) {
        SCOPED_TRACE(angle);
        const Gl11Frame frame = drawnFrame(angle, 0.9f);
        // Seen from above when the eye is over the floor's plane.
        const bool above = std::cos(angle * M_PI / 180) > 0;
        int first = 0, last = 0;
        floorRun(frame, 0, first, last);
        const Gl11Triangles marking = trianglesOf(frame, first, last);
        EXPECT_EQ(marking.drawn, above ? 128 : 0);
        EXPECT_EQ(marking.culled, above ? 0 : 128);
        floorRun(frame, 1, first, last);
        EXPECT_EQ(trianglesOf(frame, first, last).drawn, 128) << "expected the blended floor drawn, not culled";
    }
    // The image of a cube sunk under the floor rises above it, where the
    // clip plane cuts it away; the real cube is drawn.
    const Gl11Frame sunk = drawnFrame(30, -0.9f);
    const int image = callAt(sunk, "glNormal3f(0, -1, 0)", 1), real = callAt(sunk, "glNormal3f(0, -1, 0)", 2);
    EXPECT_EQ(trianglesOf(sunk, image, image + 5).cut, 2);
    EXPECT_EQ(trianglesOf(sunk, real, real + 5).drawn, 2);

    // Outside the view, and edge on.
    gl11Reset();
    recordFrames(true);
    glMatrixMode(GL_PROJECTION);
    glFrustum(-0.1, 0.1, -0.1, 0.1, 0.3, 50);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(0, 0, -5);
    const float quads[2][4][3] = {{{20, 0, 0}, {21, 0, 0}, {21, 1, 0}, {20, 1, 0}},
                                  {{0, 0, 0}, {1, 0, 0}, {1, 0, -1}, {0, 0, -1}}};
    glBegin(GL_QUADS);
    for (const auto& q : quads)
        for (const auto& v : q)
            glVertex3f(v[0], v[1], v[2]);
    glEnd();
    glFlush();
    const Gl11Triangles t = trianglesOf(recordedFrame, 0, int(recordedFrame.calls.size()) - 2);
    recordFrames(false);
    EXPECT_EQ(t.outside, 2);
    EXPECT_EQ(t.edgeOn, 2);
    EXPECT_EQ(t.drawn, 0);

    // Past a corner of the view, its corners each beyond a different side:
    // no one side leaves it out whole, the clipping does.
    gl11Reset();
    recordFrames(true);
    glBegin(GL_QUADS);
    const float corner[4][2] = {{2.5f, 0}, {0, 2.5f}, {2.5f, 2.5f}, {2.5f, 1.5f}};
    for (const auto& v : corner)
        glVertex3f(v[0], v[1], 0);
    glEnd();
    glFlush();
    const Gl11Triangles past = trianglesOf(recordedFrame, 0, int(recordedFrame.calls.size()) - 2);
    recordFrames(false);
    EXPECT_EQ(past.outside, 2);
    EXPECT_EQ(past.drawn, 0);
}

// The stencil mark: nothing but stencil written, back faces culled.
Gl11State mark()
{
    // Starts from the values of a new context, so only what the pass changes is set below.
    Gl11State s = Gl11State();
    Gl11State::Drawing& d = s.drawing;
    // By reference, or the loop would clear copies and leave the mask on.
    for (bool& m : d.colourMask)
        m = false;
    d.stencilTest = d.cullFace = true;
    d.stencilFunc = GL_ALWAYS;
    d.stencilRef = 1;
    d.stencilMask = 1;
    // The third operation applies where both the stencil and the depth test pass. With GL_ALWAYS
    // and the depth test off that is everywhere the pass draws, so the reference 1 is written
    // there.
    d.stencilOp[2] = GL_REPLACE;
    return s;
}

// The mirrored cube: through the mark, cut at the floor.
Gl11State mirrored()
{
    Gl11State s = Gl11State();
    Gl11State::Drawing& d = s.drawing;
    // The stencil operations stay at GL_KEEP: this pass reads the mark and leaves it as it is. The
    // colour mask stays fully on and culling off, so the caption has no words for culling.
    d.depthTest = d.stencilTest = true;
    d.stencilFunc = GL_EQUAL;
    d.stencilRef = 1;
    d.stencilMask = 1;
    s.clipPlane = true;
    return s;
}

TEST(PanelWords, EachPassSaysWhatItDoesInPlainWordsWithTheGlNames)
{
    struct Case {
        const char* name;
        Gl11State (*state)();
        const char* caption;
    } cases[] = {
        {"the mark", mark,
         "paints no colour (glColorMask all GL_FALSE); ignores depth and writes none (GL_DEPTH_TEST off); marks the "
         "stencil with 1 where it draws (GL_REPLACE); skips faces turned away (GL_CULL_FACE)"},
        {"the mirrored cube", mirrored,
         "paints colour; keeps only what is nearest (GL_DEPTH_TEST); draws only where the stencil is 1 (GL_EQUAL); "
         "cuts away one side of the clip plane (GL_CLIP_PLANE0)"},
        {"the floor",
         [] {
             Gl11State s = Gl11State();
             s.drawing.depthTest = s.drawing.blend = true;
             return s;
         },
         "paints colour; keeps only what is nearest (GL_DEPTH_TEST); mixes with what is behind by its alpha "
         "(GL_BLEND)"},
        {"another stencil test, by its number where the program uses none",
         [] {
             Gl11State s = mirrored();
             s.drawing.stencilFunc = 0x0205;  // GL_NOTEQUAL
             s.clipPlane = false;
             return s;
         },
         "paints colour; keeps only what is nearest (GL_DEPTH_TEST); draws only where the stencil passes "
         "0x0205 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unmarked(passCaption(c.state())), c.caption) << c.name;
    EXPECT_NE(passCaption(mark()).find("[culling|GL_CULL_FACE]"), std::string::npos)
        << "expected GL_CULL_FACE linked to the glossary's culling";
}

// What each pass drew, from the frame's own counts, with a step left out
// or not: "nothing is marked" only where the stencil was cleared and the
// floor marked nothing, the image's emptiness only where that holds and
// it is drawn through the mark.
TEST(PanelWords, WhatEachPassDrewIsToldFromWhatTheFrameDrew)
{
    struct Case {
        const char* name;
        float angle, cubeY;
        std::vector<std::string> without;
        const char* pass1;
        const char* pass2;
    } cases[] = {
        {"from above", 30, 0.9f, {}, "", ""},
        {"from below", 180, 0.9f, {},
         "Draws nothing: all 128 of its triangles face away and are culled. Nothing is marked.",
         "Empty: nothing is marked, so nothing passes the stencil test and no image shows."},
        {"from below, the stencil not cleared", 180, 0.9f, {"glClear(GL_STENCIL_BUFFER_BIT)"},
         "Draws nothing: all 128 of its triangles face away and are culled. The stencil was not cleared this frame, "
         "as its clear is left out: what earlier frames marked stays marked.",
         "It passes where the stencil is marked, by this frame or by earlier ones, as the stencil was not cleared."},
        {"from below, not culled while marking", 180, 0.9f, {"glEnable(GL_CULL_FACE)"}, "", ""},
        {"from below, the image not kept inside the mark", 180, 0.9f, {"glStencilFunc(GL_EQUAL, 1, 1)"},
         "Draws nothing: all 128 of its triangles face away and are culled. Nothing is marked.", ""},
        {"the cube sunk", 30, -0.9f, {}, "", "Draws nothing: both of its triangles are cut away by the clip plane."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Gl11Frame frame = drawnFrame(c.angle, c.cubeY, c.without);
        int first = 0, last = 0;
        floorRun(frame, 0, first, last);
        bool cleared = false;
        for (int i = 0; i < last; i++)
            cleared = cleared || (callText(frame.calls[size_t(i)]) == "glClear(GL_STENCIL_BUFFER_BIT)" && !heldBack(frame, i));
        const Gl11Triangles marking = trianglesOf(frame, 0, last);
        EXPECT_EQ(unmarked(passDrawn(1, stateAt(frame, last), marking, cleared, marking.drawn > 0)), c.pass1);
        const int image = callAt(frame, "glNormal3f(0, -1, 0)", 1);
        EXPECT_EQ(unmarked(passDrawn(2, stateAt(frame, image + 5), trianglesOf(frame, last + 1, image + 5), cleared,
                                     marking.drawn > 0)),
                  c.pass2);
    }
}

TEST(PanelWords, TheStateLineSaysEachPartInWordsAndWhichJustChanged)
{
    const Gl11State before = Gl11State();
    Gl11State after = mark();
    EXPECT_EQ(unmarked(stateLine(before, after)),
              "colour writes none (just changed); depth test off, function GL_LESS; stencil test on, function "
              "GL_ALWAYS, reference 1, mask 1, GL_KEEP on stencil fail, GL_KEEP on depth fail, GL_REPLACE on pass "
              "(just changed); blending off; culling of back faces on (just changed); clip plane 0 off");
    after = before;
    after.drawing.colourMask[1] = after.drawing.colourMask[3] = false;
    after.drawing.depthTest = after.drawing.blend = true;
    after.drawing.blendFactors[0] = GL_SRC_ALPHA;
    after.drawing.blendFactors[1] = GL_ONE_MINUS_SRC_ALPHA;
    EXPECT_EQ(unmarked(stateLine(after, after)),
              "colour writes red, blue; depth test on, function GL_LESS; stencil test off, function GL_ALWAYS, "
              "reference 0, mask all bits, GL_KEEP on stencil fail, GL_KEEP on depth fail, GL_KEEP on pass; blending "
              "on, the new colour by GL_SRC_ALPHA, what is there by GL_ONE_MINUS_SRC_ALPHA; culling of back faces off; "
              "clip plane 0 off");
    EXPECT_EQ(nothingDrawnYet(false).find("what was marked before"), std::string::npos);
    EXPECT_NE(nothingDrawnYet(true).find("stencil keeps what was marked before"), std::string::npos);
}

TEST(PanelWords, EachCallSaysWhatItSetAndWhetherThatChangedAnything)
{
    const Gl11Frame frame = drawnFrame(30, 0.9f);
    const int scale = callAt(frame, "glScalef(1, -1, 1)");
    const std::string light = "glLightfv(GL_LIGHT0, GL_POSITION, {5, 10, 10, 1})";
    const struct {
        const char* name;
        int call;
        std::string effect;
    } cases[] = {
        {"the floor's normal after the cube's", callAt(frame, "glNormal3f(0, 1, 0)", 2),
         "Sets the normal to (0, 1, 0); it was (0, -1, 0)."},
        {"the floor's first colour, as the last frame left it", callAt(frame, "glColor4f(1, 1, 0, 0.3)"),
         "Sets the colour to (1, 1, 0), alpha 0.3, as it already was: unchanged."},
        {"the mirror", scale,
         "Multiplies the model-view matrix by a scale of (1, -1, 1): a mirror, which also turns each face's winding "
         "the other way. Its values are below."},
        {"the light under the mirror", callAt(frame, light, 1),
         "Places the light at " + eyePoint(30, 5, -10, 10) + " in eye coordinates, through the model-view matrix now, "
         "which is mirrored by glScalef(1, -1, 1): the light is mirrored through the floor with the image; it was at " +
         eyePoint(30, 5, 10, 10) + "."},
        {"the light over the real cube", callAt(frame, light, 2),
         "Places the light at " + eyePoint(30, 5, 10, 10) + " in eye coordinates, through the model-view matrix now; "
         "it was at " + eyePoint(30, 5, -10, 10) + "."},
        {"blending on", callAt(frame, "glEnable(GL_BLEND)"), "Sets blending to on; it was off."},
        {"the stencil clear", callAt(frame, "glClear(GL_STENCIL_BUFFER_BIT)"),
         "Clears the stencil buffer to 0. It sets no state."},
    };
    for (const auto& c : cases) {
        ASSERT_GE(c.call, 0) << c.name;
        EXPECT_EQ(effectOf(frame, c.call, c.call), c.effect) << c.name;
    }
    int first = 0, last = 0;
    floorRun(frame, 0, first, last);
    EXPECT_EQ(effectOf(frame, first, last),
              "Draws 64 quads: 128 of their 128 triangles drawn, in the colour (1, 1, 0), alpha 0.3 and (1, 0, 0), "
              "alpha 0.3 with the normal (0, 1, 0). The colour in force ends as it was.");
    const std::string run = runLines(frame, first, last);
    EXPECT_NE(run.find(std::to_string(first + 2) + "\tglVertex3f(0, 0, 0.5): colour (1, 1, 0), alpha 0.3, normal (0, 1, 0)\n"),
              std::string::npos)
        << run.substr(0, 300);
    EXPECT_EQ(unmarked(matrixCaption(false, 1, stateAt(frame, scale), stateAt(frame, scale + 1))),
              "The model-view matrix, stack depth 2, changed by this call; mirrored:");
    Gl11State mirroredState = stateAt(frame, scale + 1);
    Gl11State plain = stateAt(frame, scale);
    // The mirror negates the matrix's second column: what a corner's y adds.
    const Gl11Matrix& m = plain.modelview[plain.modelviewTop];
    const Gl11Matrix flipped = {m[0], m[1], m[2],  m[3],  -m[4], -m[5], -m[6], -m[7],
                                m[8], m[9], m[10], m[11], m[12], m[13], m[14], m[15]};
    EXPECT_EQ(matrixRows(mirroredState.modelview[mirroredState.modelviewTop]), matrixRows(flipped));
    const Gl11Matrix moved = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 3, 4, 1};
    EXPECT_EQ(matrixRows(moved),
              "\n(1, 0, 0, 2)\n(0, 1, 0, 3)\n(0, 0, 1, 4)\n(0, 0, 0, 1)")
        << "expected the rows of the column-major matrix, the move in the last column";
    EXPECT_EQ(unmarked(matrixCaption(true, 1, plain, mirroredState)),
              "The projection matrix, stack depth 1, unchanged by this call:");
}

TEST(PanelWords, ACallLeftOutSaysItWasNotMadeAndWhatStaysAsItWas)
{
    const std::string light = "glLightfv(GL_LIGHT0, GL_POSITION, {5, 10, 10, 1})";
    const Gl11Frame frame = drawnFrame(30, 0.9f, {light, "glEnable(GL_BLEND)"});
    EXPECT_EQ(effectOf(frame, callAt(frame, light), callAt(frame, light)),
              "Left out by a switch: this call was not made, so it set nothing and drew nothing. So the light stays at " +
                  eyePoint(30, 5, 10, 10) + " in eye coordinates.");
    const int blend = callAt(frame, "glEnable(GL_BLEND)");
    EXPECT_EQ(effectOf(frame, blend, blend),
              "Left out by a switch: this call was not made, so it set nothing and drew nothing. So blending stays "
              "off.");
}

}  // namespace

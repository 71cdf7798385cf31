// Every call of the subset's list, with arguments that differ from each
// other, through the tap: kept as it was made, made again from the frame's
// start to the same state after each call, and a snapshot put back as it
// was taken. The raster layer is the stand-in of webgl11_test.cpp.
#include "pipeline.h"
#include "record.h"
#include "replay.h"
#include "stand_in.h"
#include "text.h"

#include <GL/glu.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Writes n values with single spaces between them, so {1, 0.5} gives "1 0.5" and n = 0 gives an
// empty string. Six significant digits absorb tiny rounding differences between two runs; a
// difference smaller than that goes unseen.
std::string numbers(const float* v, int n)
{
    std::string s;
    char text[32];
    for (int k = 0; k < n; k++) {
        // The separator goes before each value but the first, which leaves no space at the end for
        // the compared texts to carry.
        std::snprintf(text, sizeof text, "%s%.6g", k ? " " : "", double(v[k]));
        s += text;
    }
    return s;
}

// The element type of the field picks between the two overloads. Doubles get nine digits, enough
// to tell two neighbouring floats apart, while rounding far down in a double stays hidden.
std::string numbers(const double* v, int n)
{
    std::string s;
    char text[32];
    for (int k = 0; k < n; k++) {
        std::snprintf(text, sizeof text, "%s%.9g", k ? " " : "", v[k]);
        s += text;
    }
    return s;
}

// One digit a flag in the order given, without spaces: {true, false, true, false} gives "1010".
std::string flags(const bool* v, int n)
{
    std::string s;
    for (int k = 0; k < n; k++)
        s += v[k] ? '1' : '0';
    return s;
}

// Each vertex brings its own leading space, so an empty list adds nothing after the caller's
// label. The clip distance is a single float, passed by address as an array of one.
std::string vertices(const std::vector<Gl11Vertex>& list)
{
    std::string s;
    for (const Gl11Vertex& v : list)
        s += " [" + numbers(v.position, 4) + " / " + numbers(v.colour, 4) + " / " + numbers(&v.clipDistance, 1) + "]";
    return s;
}

std::string drawingText(const Gl11State::Drawing& d)
{
    // Integers become floats only to pass through numbers(). Enum values and viewport sizes stay
    // below the six digits it keeps, so they print whole. The stencil mask goes through
    // std::to_string instead, since 4294967295 would come out as 4.29497e+09.
    const float factors[2] = {float(d.blendFactors[0]), float(d.blendFactors[1])};
    const float ops[3] = {float(d.stencilOp[0]), float(d.stencilOp[1]), float(d.stencilOp[2])};
    const float viewport[4] = {float(d.viewport[0]), float(d.viewport[1]), float(d.viewport[2]), float(d.viewport[3])};
    const bool on[4] = {d.depthTest, d.stencilTest, d.cullFace, d.blend};
    return "tests " + flags(on, 4) + "; mask " + flags(d.colourMask, 4) + "; stencil " +
           std::to_string(d.stencilFunc) + " " + std::to_string(d.stencilRef) + " " + std::to_string(d.stencilMask) +
           " ops " + numbers(ops, 3) + "; blend " + numbers(factors, 2) + "; clear " + numbers(d.clearColour, 4) +
           "; viewport " + numbers(viewport, 4);
}

// Each part of the state on its own line, so that a difference names it.
std::vector<std::string> stateLines(const Gl11State& s)
{
    std::vector<std::string> lines;
    // The top is an index, not a count, so the loop includes it: top 0 gives one line and a push
    // makes it two. Entries above the top are left out, and what a popped matrix left there cannot
    // cause a difference. The number of lines therefore depends on the depth of both stacks.
    for (int k = 0; k <= s.modelviewTop; k++)
        lines.push_back("model-view " + std::to_string(k) + ": " + numbers(s.modelview[k], 16));
    for (int k = 0; k <= s.projectionTop; k++)
        lines.push_back("projection " + std::to_string(k) + ": " + numbers(s.projection[k], 16));
    lines.push_back(std::string("mode ") + (s.projectionMode ? "projection" : "model-view"));
    lines.push_back("colour " + numbers(s.colour, 4) + "; normal " + numbers(s.normal, 3));
    const bool on[4] = {s.lighting, s.light0, s.colourMaterial, s.clipPlane};
    lines.push_back("lighting, light 0, colour material, clip plane " + flags(on, 4));
    lines.push_back("material " + numbers(s.materialAmbient, 4) + " / " + numbers(s.materialDiffuse, 4));
    lines.push_back("light model ambient " + numbers(s.modelAmbient, 4));
    lines.push_back("light 0 " + numbers(s.lightDiffuse, 4) + " at " + numbers(s.lightPosition, 4));
    lines.push_back("clip plane 0 " + numbers(s.clipEquation, 4));
    lines.push_back(drawingText(s.drawing));
    // The vertices of the quad and of the batch belong to the state, so a call that only adds a
    // vertex still changes these lines.
    lines.push_back(std::string("in glBegin ") + (s.inBegin ? "yes" : "no") + "; quad" + vertices(s.quad));
    lines.push_back("batch" + vertices(s.batch) + (s.batchClipped ? " clipped" : "") + "; clear " +
                    std::to_string(s.pendingClear) + "; error " + std::to_string(s.error));
    return lines;
}

// Seven lines in a fixed order, whatever the state. The tests below pick them by index, 0 for the
// capabilities up to 5 for blending, so a new line belongs at the end or those indices must move
// with it.
std::vector<std::string> standInLines()
{
    const StandInWebGL& w = standIn;
    std::string enabled;
    for (unsigned cap : w.enabled)
        enabled += " " + std::to_string(cap);
    const float viewport[4] = {float(w.viewport[0]), float(w.viewport[1]), float(w.viewport[2]), float(w.viewport[3])};
    const float ops[3] = {float(w.stencilOp[0]), float(w.stencilOp[1]), float(w.stencilOp[2])};
    const float factors[2] = {float(w.blendFactors[0]), float(w.blendFactors[1])};
    return {"WebGL enabled" + enabled, "WebGL viewport " + numbers(viewport, 4),
            "WebGL clear colour " + numbers(w.clearColour, 4), "WebGL colour mask " + flags(w.colourMask, 4),
            "WebGL stencil " + std::to_string(w.stencilFunc) + " " + std::to_string(w.stencilRef) + " " +
                std::to_string(w.stencilMask) + " ops " + numbers(ops, 3),
            "WebGL blend " + numbers(factors, 2), "WebGL drew" + vertices(w.drawn)};
}

// The subset's state and the stand-in's after a step, the stand-in's draws
// then forgotten.
std::vector<std::string> after()
{
    std::vector<std::string> lines = stateLines(gl11Snapshot());
    for (const std::string& line : standInLines())
        lines.push_back(line);
    // Without this the draws would pile up, and one wrong draw would show as a difference after
    // every later step. Call after() exactly once a step in each run, or the draws land on
    // different steps.
    standIn.drawn.clear();
    return lines;
}

// One call and its expected text. The order of the table is part of the test: vertices need the
// glBegin before them, glPopMatrix needs the earlier glPushMatrix, and the state left at the end
// is what the second test reads.
struct Step {
    // A plain function pointer, so the lambdas in the table may not capture anything. Arrays they
    // pass have to live at namespace scope, as the three below do.
    void (*call)();
    const char* text;  // as the panel writes the call kept
};

// The values in these arrays are exact in binary, so the kept call prints the same digits as the
// expected text.
const GLfloat lightAt[] = {5, 10, 15, 0.5f};
const GLfloat ambient[] = {0.125f, 0.25f, 0.375f, 0.625f};
const GLdouble plane[] = {0.25, -1, 0.5, 0.75};

// A frame that makes every call of the list, each argument unlike the others.
const Step steps[] = {
    {[] { glViewport(3, 5, 310, 230); }, "glViewport(3, 5, 310, 230)"},
    {[] { glClearColor(0.125f, 0.25f, 0.375f, 0.5f); }, "glClearColor(0.125, 0.25, 0.375, 0.5)"},
    {[] { glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT); },
     "glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT)"},
    {[] { glEnable(GL_CULL_FACE); }, "glEnable(GL_CULL_FACE)"},
    {[] { glEnable(GL_DEPTH_TEST); }, "glEnable(GL_DEPTH_TEST)"},
    {[] { glDisable(GL_CULL_FACE); }, "glDisable(GL_CULL_FACE)"},
    {[] { glGetError(); }, "glGetError()"},
    {[] { GLint bits; glGetIntegerv(GL_STENCIL_BITS, &bits); }, "glGetIntegerv(GL_STENCIL_BITS)"},
    {[] { glMatrixMode(GL_PROJECTION); }, "glMatrixMode(GL_PROJECTION)"},
    {[] { glLoadIdentity(); }, "glLoadIdentity()"},
    {[] { glFrustum(-0.5, 0.75, -0.25, 0.625, 1.5, 40); }, "glFrustum(-0.5, 0.75, -0.25, 0.625, 1.5, 40)"},
    {[] { glMatrixMode(GL_MODELVIEW); }, "glMatrixMode(GL_MODELVIEW)"},
    {[] { glPushMatrix(); }, "glPushMatrix()"},
    {[] { gluLookAt(1, 2, 9, 0.5, -0.25, 0.125, 0.25, 1, 0.375); },
     "gluLookAt(1, 2, 9, 0.5, -0.25, 0.125, 0.25, 1, 0.375)"},
    {[] { glTranslatef(0.25f, -0.5f, 1.5f); }, "glTranslatef(0.25, -0.5, 1.5)"},
    {[] { glRotatef(33, 0.25f, 1, 0.5f); }, "glRotatef(33, 0.25, 1, 0.5)"},
    {[] { glScalef(1.5f, -2, 0.75f); }, "glScalef(1.5, -2, 0.75)"},
    {[] { glLightfv(GL_LIGHT0, GL_POSITION, lightAt); }, "glLightfv(GL_LIGHT0, GL_POSITION, {5, 10, 15, 0.5})"},
    {[] { glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient); },
     "glLightModelfv(GL_LIGHT_MODEL_AMBIENT, {0.125, 0.25, 0.375, 0.625})"},
    {[] { glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE); },
     "glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE)"},
    {[] { glClipPlane(GL_CLIP_PLANE0, plane); }, "glClipPlane(GL_CLIP_PLANE0, {0.25, -1, 0.5, 0.75})"},
    {[] { glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE); }, "glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE)"},
    {[] { glStencilFunc(GL_EQUAL, 3, 5); }, "glStencilFunc(GL_EQUAL, 3, 5)"},
    {[] { glStencilOp(GL_REPLACE, GL_KEEP, 0x1E02); }, "glStencilOp(GL_REPLACE, GL_KEEP, 0x1E02)"},
    {[] { glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); }, "glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)"},
    {[] { glEnable(GL_LIGHTING); }, "glEnable(GL_LIGHTING)"},
    {[] { glEnable(GL_LIGHT0); }, "glEnable(GL_LIGHT0)"},
    {[] { glEnable(GL_COLOR_MATERIAL); }, "glEnable(GL_COLOR_MATERIAL)"},
    {[] { glEnable(GL_CLIP_PLANE0); }, "glEnable(GL_CLIP_PLANE0)"},
    {[] { glBegin(GL_QUADS); }, "glBegin(GL_QUADS)"},
    {[] { glColor4f(0.875f, 0.75f, 0.625f, 0.5f); }, "glColor4f(0.875, 0.75, 0.625, 0.5)"},
    {[] { glNormal3f(0.25f, 0.5f, 0.75f); }, "glNormal3f(0.25, 0.5, 0.75)"},
    {[] { glVertex3f(-1, -0.5f, 0.25f); }, "glVertex3f(-1, -0.5, 0.25)"},
    {[] { glVertex3f(1.25f, -0.75f, 0.5f); }, "glVertex3f(1.25, -0.75, 0.5)"},
    {[] { glColor3f(0.375f, 0.625f, 0.875f); }, "glColor3f(0.375, 0.625, 0.875)"},
    {[] { glVertex3f(1.5f, 1.75f, -0.25f); }, "glVertex3f(1.5, 1.75, -0.25)"},
    {[] { glVertex3f(-0.75f, 1.25f, -0.5f); }, "glVertex3f(-0.75, 1.25, -0.5)"},
    {[] { glEnd(); }, "glEnd()"},
    {[] { glPopMatrix(); }, "glPopMatrix()"},
    {[] { glFlush(); }, "glFlush()"},
};

TEST(Gl11Calls, EachIsKeptAsMadeAndMadeAgainToTheSameState)
{
    gl11Reset();
    resetStandIn();
    recordFrames(true);
    std::vector<std::vector<std::string>> made;
    for (const Step& step : steps) {
        // The lines are taken after each call, not once at the end, so a failure in the second run
        // names the first call that went differently.
        step.call();
        made.push_back(after());
    }
    // A copy, because recordedFrame is expected to be empty by the end of the test while the
    // replay still needs the calls and the start.
    const Gl11Frame frame = recordedFrame;
    recordFrames(false);

    // Stops the test on a mismatch, since the loop below indexes steps by the number of calls
    // kept. It also shows that gluLookAt is kept as one call and not as the calls it could be
    // built from.
    ASSERT_EQ(frame.calls.size(), std::size(steps));
    std::set<int> names;
    for (size_t i = 0; i < frame.calls.size(); i++) {
        // A set, because glEnable, glVertex3f and others occur several times in the table.
        names.insert(frame.calls[i].name);
        EXPECT_EQ(callText(frame.calls[i]), steps[i].text) << "kept as call " << i;
    }
    // Goes through the ids from 0 up to, but without, gl11SwapBuffers. The set holds a name once
    // at most, so a count of 1 means at least one step makes that call; an id added below
    // gl11SwapBuffers without a step fails here.
    for (int name = 0; name < gl11SwapBuffers; name++)
        EXPECT_EQ(names.count(name), 1u) << "call " << name << " of the list is in the table";

    gl11Restore(frame.start);
    resetStandIn();
    gl11Restore(frame.start);
    (void)after();
    for (size_t i = 0; i < frame.calls.size(); i++) {
        // Recording is off by now. Each call is followed by one after(), as in the first run, so
        // again and made[i] describe the same moment.
        replayCall(frame.calls[i]);
        const std::vector<std::string> again = after();
        // The stack depth sets the number of lines: after glPushMatrix there is one more
        // model-view line. Unequal lists would make the index below run past the end of made[i].
        ASSERT_EQ(again.size(), made[i].size()) << steps[i].text;
        for (size_t k = 0; k < again.size(); k++)
            EXPECT_EQ(again[k], made[i][k]) << "made again, " << steps[i].text;
    }
    EXPECT_TRUE(recordedFrame.calls.empty()) << "a call made again is not kept";
}

// The state calls reach WebGL with each argument where it belongs.
TEST(Gl11Calls, StateCallsReachTheRasterLayerArgumentForArgument)
{
    gl11Reset();
    resetStandIn();
    for (const Step& step : steps)
        step.call();
    const std::vector<std::string> webgl = standInLines();
    // Only the depth test is left: the table turns culling on and off again, and lighting, light
    // 0, colour material and the clip plane do not appear among the WebGL capabilities.
    EXPECT_EQ(webgl[0], "WebGL enabled " + std::to_string(GL_DEPTH_TEST));
    EXPECT_EQ(webgl[1], "WebGL viewport 3 5 310 230");
    EXPECT_EQ(webgl[2], "WebGL clear colour 0.125 0.25 0.375 0.5");
    EXPECT_EQ(webgl[3], "WebGL colour mask 1010");
    // The numbers are the enums in decimal: 514 is GL_EQUAL (0x0202), 7681 GL_REPLACE, 7680
    // GL_KEEP and 7682 is 0x1E02. Three different operations show up any swap of the arguments.
    EXPECT_EQ(webgl[4], "WebGL stencil 514 3 5 ops 7681 7680 7682");
    EXPECT_EQ(webgl[5], "WebGL blend 770 771");
}

// Every field of how triangles are drawn unlike its default and unlike the
// others (each pair of capabilities differs in one of the two sets), then
// the defaults or a new context, then the snapshot back.
TEST(Gl11Calls, ASnapshotPutBackIsTheStateItWasTaken)
{
    // Depth test and lighting, for example, are both on in the first set, but only the depth test
    // is on in the second, so a restore that mixed them up would fail there.
    const std::vector<GLenum> capabilitySets[] = {{GL_DEPTH_TEST, GL_CULL_FACE, GL_LIGHTING},
                                                  {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_CLIP_PLANE0}};
    for (const std::vector<GLenum>& capabilities : capabilitySets) {
        gl11Reset();
        resetStandIn();
        glViewport(3, 5, 310, 230);
        glClearColor(0.125f, 0.25f, 0.375f, 0.5f);
        for (GLenum cap : capabilities)
            glEnable(cap);
        glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE);
        glStencilFunc(GL_EQUAL, 3, 5);
        // None of the three is GL_KEEP, the default, so an operation the restore forgot cannot
        // pass by luck.
        glStencilOp(GL_REPLACE, 0x1E02, 0x1E03);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glMatrixMode(GL_PROJECTION);
        glFrustum(-1, 1, -0.75, 0.75, 2, 30);
        const Gl11State taken = gl11Snapshot();
        // Read at the same moment as the snapshot, before anything is restored over it.
        const std::vector<std::string> webgl = standInLines();

        // The unary plus turns each lambda into a function pointer; without it the two have
        // different types and the braced list has no common one. The first does nothing, the
        // second stands for a new context.
        for (const auto& put : {+[] {}, +[] { gl11Reset(); resetStandIn(); }}) {
            // Moves away from the taken state first. Otherwise a restore that did nothing would
            // pass in the round where put() does nothing.
            gl11Restore(Gl11State());
            put();
            gl11Restore(taken);
            EXPECT_EQ(stateLines(gl11Snapshot()), stateLines(taken));
            const std::vector<std::string> back = standInLines();
            // Both lists come from standInLines(), which gives the same number of lines each time,
            // so no size check is needed here.
            for (size_t k = 0; k < back.size(); k++)
                EXPECT_EQ(back[k], webgl[k]);
        }
    }
}

TEST(Gl11Calls, TheTapSeesEachCallAndMayHoldItBack)
{
    // Static, so that the lambda can reach it without a capture. It outlives the test, hence the
    // clear for a repeated run.
    static std::vector<std::string> seen;
    seen.clear();
    gl11Reset();
    resetStandIn();
    // The tap is asked before the call is made: true lets it through, false holds it back. Here
    // glEnable and glGetError are held back, yet both are still noted in seen.
    gl11Tap = [](const Gl11Call& call) {
        seen.push_back(callText(call));
        return call.name != gl11Enable && call.name != gl11GetError;
    };
    glColor3f(0.25f, 0.5f, 0.75f);
    glEnable(GL_DEPTH_TEST);
    // A fresh stack has a single matrix, so this pop is let through and raises the error that the
    // held query must leave in place.
    glPopMatrix();
    const GLenum heldError = glGetError();
    // Taken off before the checks, because the last one needs a real glGetError and the tap would
    // hold that back too.
    gl11Tap = nullptr;

    EXPECT_EQ(seen, (std::vector<std::string>{"glColor3f(0.25, 0.5, 0.75)", "glEnable(GL_DEPTH_TEST)",
                                              "glPopMatrix()", "glGetError()"}));
    EXPECT_TRUE(standIn.enabled.empty()) << "a call held back changes nothing";
    EXPECT_FALSE(gl11.drawing.depthTest);
    EXPECT_EQ(gl11.colour[2], 0.75f) << "a call let through is made";
    EXPECT_EQ(heldError, GLenum(GL_NO_ERROR)) << "a query held back answers nothing";
    // glGetError clears the error it returns, so finding the underflow still here shows that the
    // held query never reached it.
    EXPECT_EQ(glGetError(), GLenum(GL_STACK_UNDERFLOW)) << "and reads nothing away";
}

}  // namespace

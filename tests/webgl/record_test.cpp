// The frame's calls as the page's panel keeps them: written as the program
// wrote them, made again to the same effect, and split into the mirror's
// passes by the rule the pass pictures use; and handed as bytes to the
// page's tools, whole or refused.
#include "frame_bytes.h"
#include "passes.h"
#include "pipeline.h"
#include "record.h"
#include "replay.h"
#include "stand_in.h"
#include "text.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The renderer's frame in its shape: the frame's set-up, then the passes.
void mirrorFrame(float angle)
{
    // This plane gives -y as its distance, so it keeps points with y at or below 0. A quad at y =
    // 0.5 drawn under the mirror's scale lands at -0.5 and is kept with distance 0.5.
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
    // The stencil clear is a call of its own, apart from the colour and depth clear, and passEnds
    // relies on it to find any passes in the frame.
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
    // The position is transformed by the matrix current at this call, so giving it after the scale
    // mirrors the light too. Popping the matrix does not move the light back.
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
    // The reset comes before recording starts, so the frame is recorded from the pipeline's
    // initial state.
    gl11Reset();
    recordFrames(true);
    mirrorFrame(30);
    std::vector<std::string> texts;
    for (const Gl11Call& c : recordedFrame.calls)
        texts.push_back(callText(c));
    recordFrames(false);
    for (const char* expected :
         {"glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)", "gluLookAt(0, 0, 10, 0, 0, 0, 0, 1, 0)",
          "glRotatef(30, 0, 1, 0)", "glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE)",
          "glStencilFunc(GL_ALWAYS, 1, 1)", "glClipPlane(GL_CLIP_PLANE0, {0, -1, 0, 0})", "glScalef(1, -1, 1)",
          "glLightfv(GL_LIGHT0, GL_POSITION, {5, 10, 10, 1})", "glBegin(GL_QUADS)", "glColor4f(1, 1, 0, 0.3)"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    // gluLookAt's own move is not a call of the program's.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("glTranslatef(-0, -0, -10)")), 0);
}

// Each kept call names the file and line that made it, for the page's
// view of the program's source.
TEST(Gl11Record, EachCallNamesTheLineThatMadeIt)
{
    const GLdouble rownanie[] = {0, -1, 0, 0};
    gl11Reset();
    recordFrames(true);
    const int line = __LINE__;
    glEnable(GL_BLEND);
    glClipPlane(GL_CLIP_PLANE0, rownanie);
    gluLookAt(0, 0, 10, 0, 0, 0, 0, 1, 0);
    const std::vector<Gl11Call> calls = recordedFrame.calls;
    recordFrames(false);
    ASSERT_EQ(calls.size(), 3u);
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(calls[size_t(k)].place & 0xFFFF, unsigned(line + 1 + k)) << callText(calls[size_t(k)]);
        EXPECT_EQ(calls[size_t(k)].place >> 16, gl11FileCode(__FILE__)) << callText(calls[size_t(k)]);
    }
    // FNV-1a's own, as scripts/web codes the files.
    EXPECT_EQ(gl11FileCode(""), 2166136261u & 0xFFFF);
    EXPECT_EQ(gl11FileCode("a"), 0xe40c292cu & 0xFFFF);
    EXPECT_EQ(gl11FileCode("foobar"), 0xbf9cf968u & 0xFFFF);
}

TEST(Gl11Record, PassesEndWhereTheRuleSays)
{
    gl11Reset();
    recordFrames(true);
    mirrorFrame(30);
    int ends[4];
    ASSERT_TRUE(passEnds(recordedFrame, ends));
    // Each pass's last call, and the call after it, which starts the next part.
    const char* const at[4][2] = {{"glEnd()", "glDisable(GL_CULL_FACE)"},
                                  {"glDisable(GL_STENCIL_TEST)", "glBegin(GL_QUADS)"},
                                  {"glEnd()", "glEnable(GL_BLEND)"},
                                  {"glDisable(GL_BLEND)", "glFlush()"}};
    for (int k = 0; k < 4; k++)
        for (int j = 0; j < 2; j++)
            EXPECT_EQ(callText(recordedFrame.calls[size_t(ends[k] + j)]), at[k][j]) << "pass " << k + 1;

    // A frame without the mark's stencil clear has no passes.
    recordFrames(true);
    glEnable(GL_BLEND);
    glDisable(GL_BLEND);
    EXPECT_FALSE(passEnds(recordedFrame, ends));
    recordFrames(false);
}

TEST(Gl11Record, MadeAgainTheFrameHandsTheRasteriserTheSame)
{
    gl11Reset();
    (void)rasterCalls();
    recordFrames(true);
    mirrorFrame(42);
    // The frame is copied because the replay needs its start state and calls, while recordedFrame
    // itself must be empty at the end.
    const Gl11Frame frame = recordedFrame;
    recordFrames(false);
    // Reading the log also empties it, so what is logged from here on belongs to the replay alone.
    const std::vector<std::string> made = rasterCalls();

    // Replay has to begin in the state the recorded frame began in, since the frame's own calls
    // leave state behind. Whatever the restore logs is thrown away before the calls are made
    // again.
    gl11Restore(frame.start);
    (void)rasterCalls();
    for (const Gl11Call& c : frame.calls)
        replayCall(c);
    // The comparison is of text: the raster calls in order, then each vertex's position and red
    // component, to the six decimals std::to_string writes.
    EXPECT_EQ(rasterCalls(), made);
    EXPECT_TRUE(recordedFrame.calls.empty()) << "expected nothing kept while making calls again";
}

// What the page's tools read is the frame as kept: its start state, a
// state other than a new context's, its calls, the one held back, and the
// counts; made again from it, the rasteriser is handed the same. Bytes cut
// short, run on, or of another layout are refused.
TEST(Gl11Record, AFrameHandedAsBytesIsReadWholeOrRefused)
{
    gl11Reset();
    const GLfloat red[] = {1, 0, 0, 1};
    glEnable(GL_LIGHTING);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, red);
    glPushMatrix();
    glRotatef(20, 1, 0, 0);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 1, 1);
    callMet = [](const Gl11Call& c) { return c.name != gl11Rotatef; };
    recordFrames(true);
    mirrorFrame(12);
    const Gl11Frame frame = recordedFrame;
    recordFrames(false);
    callMet = nullptr;
    ASSERT_FALSE(frame.heldBack.empty());

    const std::vector<unsigned char> bytes = frameBytes(frame);
    Gl11Frame read;
    ASSERT_TRUE(frameFromBytes(bytes.data(), bytes.size(), read));
    EXPECT_EQ(frameBytes(read), bytes);
    EXPECT_EQ(read.heldBack, frame.heldBack);
    EXPECT_EQ(read.triangles, frame.triangles);
    ASSERT_EQ(read.calls.size(), frame.calls.size());
    for (size_t i = 0; i < frame.calls.size(); i++)
        EXPECT_EQ(std::memcmp(&read.calls[i], &frame.calls[i], sizeof(Gl11Call)), 0) << callText(frame.calls[i]);
    EXPECT_EQ(std::memcmp(read.start.modelview, frame.start.modelview, sizeof frame.start.modelview), 0);
    EXPECT_EQ(read.start.modelviewTop, 1);
    EXPECT_TRUE(read.start.lighting && read.start.drawing.stencilTest);
    EXPECT_EQ(read.start.drawing.stencilFunc, unsigned(GL_EQUAL));
    EXPECT_EQ(read.start.lightDiffuse[1], 0.0f);

    const auto made = [](const Gl11Frame& f) {
        gl11Restore(f.start);
        (void)rasterCalls();
        for (size_t i = 0; i < f.calls.size(); i++)
            if (!heldBack(f, int(i)))
                replayCall(f.calls[i]);
        return rasterCalls();
    };
    EXPECT_EQ(made(read), made(frame));

    std::vector<unsigned char> longer = bytes;
    longer.push_back(0);
    std::vector<unsigned char> otherLayout = bytes;
    otherLayout[0] ^= 1;  // the state's size, as another build would write it
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
    } refused[] = {{"cut short", std::vector<unsigned char>(bytes.begin(), bytes.end() - 1)},
                   {"cut to its sizes", std::vector<unsigned char>(bytes.begin(), bytes.begin() + 16)},
                   {"run on", longer},
                   {"of another layout", otherLayout},
                   {"empty", {}}};
    for (const auto& r : refused) {
        Gl11Frame kept = read;
        EXPECT_FALSE(frameFromBytes(r.bytes.data(), r.bytes.size(), kept)) << r.what;
        EXPECT_EQ(frameBytes(kept), bytes) << r.what << ": expected the frame untouched";
    }
    gl11Reset();
}

}  // namespace

// The panel's words in Chromium, each switch on in each state of the
// tools' pictures, against the tests' own reckoning of what that frame
// draws: whether the floor is seen from above, whether the stencil was
// cleared, whether the image can pass the mark and whether the clip plane
// takes it all; the line of each call left out; and the inspector's lines
// for calls made and a run opened to its calls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "page.h"
#include "visits.h"

namespace {

using devtools::Json;
using devtools::left;

std::string text(const std::string& expression)
{
    const Json t = devtools::evaluate(expression);
    return t.is_string() ? t.get<std::string>() : "?";
}

std::string caption(int pass)
{
    return text("document.getElementById('tessavorPass" + std::to_string(pass) + "State').textContent");
}

bool has(const std::string& words, const std::string& part)
{
    return words.find(part) != std::string::npos;
}

// Whether what `done` says it did drew a frame of the paused page, which
// draws one only when asked.
bool drew(bool done, int framesBefore)
{
    return done && devtools::waitForFrames(framesBefore + 1, 60);
}

// The switch of step `id` turned by Space once it has the focus, and the
// frame it asks for drawn.
bool flip(const std::string& id)
{
    const std::string input = "document.getElementById('tessavorWithout-" + id + "')";
    const Json was = devtools::evaluate("(() => { const e = " + input +
                                        "; e.focus(); return document.activeElement === e ? e.checked : null; })()");
    const int frames = devtools::framesDrawn();
    const bool turned = was.is_boolean() && devtools::key(" ", 32) &&
                        devtools::waitFor(input + ".checked === " + (was == true ? "false" : "true"), 30);
    devtools::evaluate("window.scrollTo(0, 0)");
    return drew(turned, frames);
}

// A left drag across the canvas in moves of 10 degrees (50 pixels), each
// drawing a frame: the marks a frame leaves are those of every turn on the way.
bool turnBy(int degrees)
{
    const int from = degrees < 0 ? 775 : 25, step = degrees < 0 ? -50 : 50;
    if (!web::move(from, 300, 0) || !web::press(from, 300, left, left))
        return false;
    for (int x = from + step; std::abs(x - from) <= std::abs(5 * degrees); x += step) {
        const int frames = devtools::framesDrawn();
        if (!drew(web::move(x, 300, left), frames))
            return false;
    }
    return web::release(from + 5 * degrees, 300, left, 0);
}

// The tests' scene: turned by `angleY` about y, tilted 30 degrees about x,
// moved 0.2 left, the cube at height `cubeY`.
struct Scene {
    double angleY;
    double cubeY;
    // Whether the eye is over the floor's plane: the eye, at (0.2, 0, 10)
    // in the moved frame, taken back through both turns.
    bool above() const
    {
        const double a = angleY * M_PI / 180;
        return (0.2 * std::sin(a) + 10 * std::cos(a)) * std::sin(30 * M_PI / 180) > 0;
    }
};

// What a frame of `scene` with step `without` left out (empty: none) must
// and must not say, in each pass's caption.
void expectCaptions(const Scene& scene, const std::string& without, bool oldMarks)
{
    const bool culling = without != "cull-marking", cleared = without != "stencil-clear";
    const bool throughMark = without != "stencil-equal", clipped = without != "clip-plane";
    const std::string one = caption(1), two = caption(2), three = caption(3), four = caption(4);
    // Seen from below, the culled floor marks nothing.
    const bool marksNothing = !scene.above() && culling;
    EXPECT_EQ(has(one, "Nothing is marked"), marksNothing && cleared) << "pass 1: " << one;
    EXPECT_EQ(has(one, "face away and are culled"), marksNothing) << "pass 1: " << one;
    EXPECT_EQ(has(one, "earlier frames marked stays marked"), !cleared) << "pass 1: " << one;
    if (oldMarks) {
        EXPECT_FALSE(has(one, "Nothing is marked")) << "marks of earlier frames show; pass 1: " << one;
    }
    // The image of the sunk cube rises above the floor, where the clip plane takes it all.
    const bool imageCut = scene.cubeY < -0.5 && clipped;
    EXPECT_EQ(has(two, "all 12 of its triangles are cut away by the clip plane"), imageCut) << "pass 2: " << two;
    EXPECT_EQ(has(two, "Empty: nothing is marked"), marksNothing && cleared && throughMark && !imageCut)
        << "pass 2: " << two;
    EXPECT_EQ(has(two, "by earlier ones"), !cleared && throughMark && !imageCut) << "pass 2: " << two;
    // What each pass draws with, by the switch.
    EXPECT_EQ(has(one, "paints no colour"), without != "colour-off") << "pass 1: " << one;
    EXPECT_EQ(has(one, "ignores depth"), without != "depth-off") << "pass 1: " << one;
    EXPECT_EQ(has(one, "GL_CULL_FACE"), culling) << "pass 1: " << one;
    EXPECT_EQ(has(two, "GL_CULL_FACE"), without == "cull-off") << "pass 2: " << two;
    EXPECT_EQ(has(two, "GL_EQUAL"), throughMark) << "pass 2: " << two;
    EXPECT_EQ(has(two, "GL_CLIP_PLANE0"), clipped) << "pass 2: " << two;
    EXPECT_EQ(has(four, "GL_BLEND"), without != "floor-blend") << "pass 4: " << four;
    // The real cube is drawn in every state here, and so is the floor,
    // unless culling stays on for it while it is seen from below.
    EXPECT_FALSE(has(three, "Draws nothing")) << "pass 3: " << three;
    EXPECT_EQ(has(four, "Draws nothing: all 128 of its triangles face away and are culled."),
              without == "cull-off" && !scene.above())
        << "pass 4: " << four;
    for (const std::string& c : {one, two, three, four})
        EXPECT_EQ(c.find_first_of("[]"), std::string::npos) << "expected no marks left in the words: " << c;
}

const char* const steps[] = {"", "stencil-clear", "colour-off", "depth-off", "cull-marking", "stencil-equal",
                             "clip-plane", "cull-off", "mirrored-light", "floor-blend"};

bool freeze();
bool goLive();
std::string lineAfter(const std::string& call, int nth = 1);

// Every step in turn left out of a frame of `scene`, and then none; with
// `lines`, the frame frozen too, and the line of the call left out read.
void everySwitch(const Scene& scene, bool lines = false)
{
    for (const char* id : steps) {
        SCOPED_TRACE(std::string("without ") + (*id ? id : "none") + ", at a turn of " +
                     std::to_string(scene.angleY) + ", the cube at " + std::to_string(scene.cubeY));
        if (*id) {
            ASSERT_TRUE(flip(id));
        }
        expectCaptions(scene, id, false);
        if (*id && lines) {
            ASSERT_TRUE(freeze());
            // A row's call is its first text; the source view may add the
            // program's line after it.
            const Json leftOut = devtools::evaluate(
                "[...document.querySelectorAll('#tessavorCalls [role=option]')].map(o => o.firstChild.textContent)"
                ".filter(c => c.endsWith('— left out'))");
            ASSERT_EQ(leftOut.size(), 1u) << "expected the one call left out marked in the list: " << leftOut.dump();
            const std::string call = leftOut[0].get<std::string>();
            const std::string line = lineAfter(call.substr(0, call.find("  — left out")));
            EXPECT_EQ(line.rfind("Left out by a switch: this call was not made, so it set nothing and drew nothing.", 0),
                      0u)
                << line;
            EXPECT_EQ(line.find_first_of("[]"), std::string::npos) << line;
            ASSERT_TRUE(goLive());
        }
        if (*id) {
            ASSERT_TRUE(flip(id));
        }
    }
}

// The inspector's line after the listed call that starts with `call`.
std::string lineAfter(const std::string& call, int nth)
{
    const Json row = devtools::evaluate(
        "(() => { const rows = [...document.querySelectorAll('#tessavorCalls [role=option]')];"
        " const r = rows.filter(o => o.textContent.startsWith('" + call + "'))[" + std::to_string(nth - 1) + "];"
        " if (!r) return -1; r.click(); return rows.indexOf(r); })()");
    if (!row.is_number() || row.get<int>() < 0 ||
        !devtools::waitFor("tessavorPanel.chosen() === " + std::to_string(row.get<int>()), 60))
        return "no row " + call;
    return text("document.getElementById('tessavorAfterState').textContent");
}

bool freeze()
{
    return web::click("#tessavorFreeze") && devtools::waitFor("!document.getElementById('tessavorInspector').hidden", 60) &&
           devtools::waitFor("tessavorPanel.chosen() === 0", 60);
}

bool goLive()
{
    return web::click("#tessavorFreeze") && devtools::waitFor("document.getElementById('tessavorInspector').hidden", 60);
}

TEST(PanelWords, EveryCaptionTellsWhatItsFrameDrewWithEachStepLeftOutInEachState)
{
    const web::Session session;
    web::Visit tall;
    tall.height = 1600;
    ASSERT_EQ(web::openWith(tall, web::reducedMotion()), "");
    ASSERT_TRUE(web::click("#tessavorHow summary"));
    ASSERT_TRUE(devtools::waitFor("document.getElementById('tessavorPass4State').textContent !== ''", 120));
    ASSERT_TRUE(devtools::waitFor("document.querySelectorAll('#tessavorSteps input').length === 9", 60));

    everySwitch(Scene{30, 0.9}, true);

    // Spun from above to below with the stencil never cleared: the marks
    // of every turn on the way stay, white in the mark's picture.
    {
        SCOPED_TRACE("spun without the stencil clear");
        ASSERT_TRUE(flip("stencil-clear"));
        ASSERT_TRUE(turnBy(150));
        expectCaptions(Scene{180, 0.9}, "stencil-clear", true);
        const picture::Shot mark = web::figure("tessavorPass1");
        int white = 0;
        for (int y = 0; y < mark.height; y++)
            for (int x = 0; x < mark.width; x++)
                white += mark.at(x, y)[0] > 200;
        EXPECT_GT(white, mark.width * mark.height / 50) << "expected the old marks white in the mark's picture";
        ASSERT_TRUE(flip("stencil-clear"));
    }
    everySwitch(Scene{180, 0.9});

    // Back over the floor, and the cube sunk under it by 18 Down keys, shown by a step.
    ASSERT_TRUE(turnBy(-150));
    ASSERT_TRUE(web::press(400, 300, left, left) && web::release(400, 300, left, 0));
    for (int k = 0; k < 18; k++)
        ASSERT_TRUE(devtools::key("ArrowDown", 0x28));
    const int frames = devtools::framesDrawn();
    ASSERT_TRUE(drew(web::click("#step"), frames));
    everySwitch(Scene{30.5, -0.9});
    for (const std::string& p : devtools::problems())
        ADD_FAILURE() << "the page reported: " << p;
}

TEST(PanelWords, TheInspectorSaysWhatEachCallSetAndThatALeftOutCallWasNotMade)
{
    const web::Session session;
    web::Visit tall;
    tall.height = 1600;
    ASSERT_EQ(web::openWith(tall, web::reducedMotion()), "");
    ASSERT_EQ(web::freezeAFrame(), "");
    EXPECT_TRUE(has(text("document.getElementById('tessavorAfterState').textContent"),
                    "Nothing of this frame is cleared or drawn yet: here both pictures start black."));
    // The floor's normal after the cube's, the mirrored light, a matrix.
    EXPECT_EQ(lineAfter("glNormal3f(0, 1, 0)", 2).rfind("Sets the normal to (0, 1, 0); it was (0, -1, 0).", 0), 0u);
    const std::string light = lineAfter("glLightfv(GL_LIGHT0, GL_POSITION");
    EXPECT_TRUE(has(light, "which is mirrored by glScalef(1, -1, 1)")) << light;
    EXPECT_TRUE(has(lineAfter("glScalef(1, -1, 1)"), "Multiplies the model-view matrix by a scale of (1, -1, 1)"));
    const std::string matrices = text("document.getElementById('tessavorMatrices').textContent");
    EXPECT_TRUE(has(matrices, "The model-view matrix, stack depth 2, changed by this call; mirrored:\n(")) << matrices;
    EXPECT_TRUE(has(matrices, "The projection matrix, stack depth 1, unchanged by this call:\n(")) << matrices;

    // Both floor runs open to their calls, the floor's alpha 0.3 on each corner.
    for (int run = 1; run <= 2; run++) {
        SCOPED_TRACE("floor run " + std::to_string(run));
        const std::string drew = lineAfter("glBegin(GL_QUADS) … glEnd() × 64", run);
        EXPECT_TRUE(has(drew, "Draws 64 quads: ")) << drew;
        EXPECT_TRUE(has(drew, "alpha 0.3")) << drew;
        const int before = devtools::evaluate("document.querySelectorAll('#tessavorCalls [role=option]').length");
        devtools::evaluate("document.getElementById('tessavorCalls').focus()");
        ASSERT_TRUE(devtools::key("ArrowRight", 0x27));
        ASSERT_TRUE(devtools::waitFor("document.querySelectorAll('#tessavorCalls [role=option]').length === " +
                                          std::to_string(before + 64 * 7), 30))
            << "expected the run opened to its 448 calls";
        const Json corner = devtools::evaluate(
            "[...document.querySelectorAll('#tessavorCalls .inner')].map(o => o.textContent)"
            ".filter(t => t.startsWith('glVertex3f'))");
        ASSERT_EQ(corner.size(), 256u);
        for (const Json& c : corner)
            EXPECT_TRUE(has(c.get<std::string>(), ", alpha 0.3, normal (0, 1, 0)")) << c;
        ASSERT_TRUE(devtools::key("ArrowDown", 0x28));
        EXPECT_TRUE(has(text("document.getElementById('tessavorAfterState').textContent"), "Begins a run of quads"));
        ASSERT_TRUE(devtools::key("ArrowLeft", 0x25));
        EXPECT_TRUE(devtools::waitFor("document.querySelectorAll('#tessavorCalls [role=option]').length === " +
                                          std::to_string(before), 30))
            << "expected the run closed again";
    }
    ASSERT_TRUE(goLive());

    // Left out, the light and the floor's blending say so, and what stays.
    ASSERT_TRUE(flip("mirrored-light"));
    ASSERT_TRUE(flip("floor-blend"));
    ASSERT_TRUE(freeze());
    const std::string notMade = "Left out by a switch: this call was not made, so it set nothing and drew nothing.";
    const std::string kept = lineAfter("glLightfv(GL_LIGHT0, GL_POSITION");
    EXPECT_EQ(kept.rfind(notMade + " So the light stays at (", 0), 0u) << kept;
    EXPECT_EQ(lineAfter("glEnable(GL_BLEND)").rfind(notMade + " So blending stays off.", 0), 0u);
    for (const std::string& p : devtools::problems())
        ADD_FAILURE() << "the page reported: " << p;
}

}  // namespace

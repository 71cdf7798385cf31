// The page's "How it is made" panel in Chromium: with the panel closed, not
// one WebGL call of its own; opened, the four pass pictures at the canvas's
// size; and the frame inspector's list of a frozen frame, and its pictures
// after the last call of each pass, stepped to with the keys, against the
// panel's pictures of that frame; and the panel through a lost context.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page.h"
#include "tall_page.h"
#include "visits.h"

namespace {

using devtools::Json;
using devtools::left;

// A canvas of the page at its own size.
picture::Shot canvasPicture(const std::string& id)
{
    const Json url = devtools::evaluate("document.getElementById('" + id + "').toDataURL('image/png')");
    if (!url.is_string())
        return {};
    const std::string text = url.get<std::string>();
    return devtools::pngPicture(devtools::base64(text.substr(text.find(',') + 1)));
}

// Freezes the next frame drawn, with the panel's own button.
bool freezeFrame()
{
    return web::click("#tessavorFreeze") && devtools::waitFor("!document.getElementById('tessavorInspector').hidden", 120);
}

// The spin shows the floor from below for part of every turn, and there the
// mark and the mirrored cube are rightly empty; within one turn (720 ticks)
// there is a frame whose four pass pictures all show something. The four
// are read in one go, so that they are of one frame.
bool everyPassShownWithinATurn()
{
    const std::string end = std::to_string(devtools::framesDrawn() + 720);
    const std::string shown =
        "[1, 2, 3, 4].every(k => { const c = document.getElementById('tessavorPass' + k);"
        " const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
        " for (let i = 0; i < d.length; i += 4) if (d[i] > 12 || d[i + 1] > 12 || d[i + 2] > 12) return true;"
        " return false; })";
    return devtools::waitFor("(window.__allShown = " + shown + ") || __frameLog.length > " + end, 300) &&
           devtools::evaluate("__allShown") == true;
}

// The pictures of canvases `ids`, in order.
std::vector<picture::Shot> pictures(const std::vector<std::string>& ids)
{
    std::vector<picture::Shot> shots;
    for (const std::string& id : ids)
        shots.push_back(canvasPicture(id));
    return shots;
}

bool same(const picture::Shot& a, const picture::Shot& b)
{
    return !a.empty() && a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

// The list's lines, as the page numbers them, that end each of the four
// passes, which follow the set-up.
std::vector<int> lastOfEachPass()
{
    const Json r = devtools::evaluate(
        "(() => { const last = []; let pass = -1;"
        " for (const li of document.querySelectorAll('#tessavorCalls li')) {"
        "   if (li.className === 'pass') { pass = +li.dataset.pass; continue; }"
        "   if (pass >= 1 && pass <= 4) last[pass - 1] = +li.dataset.line; }"
        " return last; })()");
    std::vector<int> lines;
    if (r.is_array())
        for (const Json& l : r)
            lines.push_back(l.get<int>());
    return lines;
}

int chosenLine()
{
    const Json r = devtools::evaluate("tessavorPanel.chosen()");
    return r.is_number() ? r.get<int>() : -1;
}

// Steps the focused call list with the arrow keys until `line` is chosen.
bool stepTo(int line)
{
    for (int guard = 0; guard < 1000 && chosenLine() != line; guard++) {
        const bool down = chosenLine() < line;
        if (!devtools::key(down ? "ArrowDown" : "ArrowUp", down ? 0x28 : 0x26))
            return false;
    }
    return chosenLine() == line;
}

// Opens the panel with its pictures shown as large as the canvas, which
// the page draws them at, so that they are read at the canvas's size. Empty
// on success, otherwise the step that failed.
std::string openPanel()
{
    web::addStyle("'#tessavorHow .passes, #tessavorHow .after { grid-template-columns: auto; }"
                  " #tessavorCalls { width: 600px; } #tessavorHow figure { width: ' + document.getElementById('tessavor').getBoundingClientRect().width + 'px; }'");
    if (!web::click("#tessavorHow summary") || !devtools::waitFor("document.getElementById('tessavorHow').open", 120))
        return "cannot open the panel";
    if (!web::waitFrames(2))
        return "no frame with the panel open";
    if (!devtools::waitFor("document.getElementById('tessavorPass4').width === document.getElementById('tessavor').width", 120))
        return "pictures " + devtools::evaluate("document.getElementById('tessavorPass4').width").dump() +
               " wide, where the canvas is " + devtools::evaluate("document.getElementById('tessavor').width").dump();
    return "";
}

using PagePanel = TallPage;

// The panel's own WebGL calls, counted from now on.
const char* countPanelCalls = R"((() => {
  window.__panelCalls = 0;
  for (const name of ['bindFramebuffer', 'readPixels', 'texImage2D', 'renderbufferStorage']) {
    const call = WebGLRenderingContext.prototype[name];
    WebGLRenderingContext.prototype[name] = function () { __panelCalls++; return call.apply(this, arguments); };
  }
  return true;
})())";

TEST_F(PagePanel, ClosedItMakesNoCallOfItsOwnAndOpenedItDrawsThePassesAtTheCanvasSize)
{
    ASSERT_EQ(devtools::evaluate(countPanelCalls), true);
    ASSERT_TRUE(web::waitFrames(20));
    EXPECT_EQ(devtools::evaluate("__panelCalls"), 0) << "expected no WebGL call of the closed panel's";
    EXPECT_EQ(devtools::evaluate("document.getElementById('tessavorPass1').width"), 300)
        << "expected the closed panel's pictures never drawn";

    ASSERT_EQ(openPanel(), "") << "expected the panel open and its pictures drawn at the canvas's size";
    EXPECT_GT(devtools::evaluate("__panelCalls").get<int>(), 0);
    const web::Canvas c = web::canvas();
    for (int k = 1; k <= 4; k++) {
        const picture::Shot p = canvasPicture("tessavorPass" + std::to_string(k));
        EXPECT_EQ(p.width, c.width) << "pass " << k;
        EXPECT_EQ(p.height, c.height) << "pass " << k;
    }
    EXPECT_TRUE(everyPassShownWithinATurn()) << "expected a frame within a turn with every pass showing something";
    // Closed again, it stops at once.
    ASSERT_TRUE(web::click("#tessavorHow summary"));
    ASSERT_TRUE(web::waitFrames(2));
    const Json closed = devtools::evaluate("__panelCalls");
    ASSERT_TRUE(web::waitFrames(20));
    EXPECT_EQ(devtools::evaluate("__panelCalls"), closed) << "expected no call of the panel's once it is closed";
}

TEST_F(PagePanel, TheInspectorShowsEachPassAtItsLastCallAndSteppingBackAndForthGivesTheSamePictures)
{
    ASSERT_EQ(openPanel(), "");
    ASSERT_TRUE(freezeFrame()) << "expected a frame frozen";
    ASSERT_TRUE(web::waitFrames(5)) << "expected the program to go on drawing";

    const std::vector<std::string> calls = web::inspectorLines();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "SwapBuffers(hDC)");
    int folded = 0;
    for (const std::string& c : calls) {
        folded += c == "glBegin(GL_QUADS) … glEnd() × 64" ? 1 : 0;
        EXPECT_NE(c.rfind("glVertex3f", 0), 0u) << "expected no vertex listed alone";
    }
    EXPECT_EQ(folded, 2) << "expected the floor's 64 cells one line in each of its two passes";

    const std::vector<picture::Shot> held =
        pictures({"tessavorPass1", "tessavorPass2", "tessavorPass3", "tessavorPass4"});
    const std::vector<int> ends = lastOfEachPass();
    ASSERT_EQ(ends.size(), 4u) << "expected the calls grouped into the four passes";

    ASSERT_TRUE(web::click("#tessavorCalls li[role=option]")) << "expected the call list to take the focus";
    std::vector<picture::Shot> first;
    for (int k = 0; k < 4; k++) {
        ASSERT_TRUE(stepTo(ends[size_t(k)])) << "pass " << k + 1;
        const std::vector<picture::Shot> after = pictures({"tessavorAfterColour", "tessavorAfterStencil"});
        EXPECT_TRUE(same(after[k == 0 ? 1 : 0], held[size_t(k)]))
            << "pass " << k + 1 << ": expected the picture after its last call to be the panel's picture of it";
        first.insert(first.end(), after.begin(), after.end());
    }
    // Back to the start and forth again, by the keys.
    ASSERT_TRUE(stepTo(0));
    for (int k = 0; k < 4; k++) {
        ASSERT_TRUE(stepTo(ends[size_t(k)]));
        const std::vector<picture::Shot> again = pictures({"tessavorAfterColour", "tessavorAfterStencil"});
        EXPECT_TRUE(same(again[0], first[size_t(2 * k)]) && same(again[1], first[size_t(2 * k + 1)]))
            << "pass " << k + 1 << ": expected the same pictures when stepped to again";
    }
}

TEST_F(PagePanel, ComesBackWithALostContext)
{
    ASSERT_EQ(openPanel(), "");
    devtools::evaluate("(window.__lose = document.getElementById('tessavor').getContext('webgl')"
                       ".getExtension('WEBGL_lose_context')).loseContext()");
    ASSERT_TRUE(devtools::waitFor("!document.getElementById('lost').hidden", 120)) << "expected the context lost";
    devtools::evaluate("__lose.restoreContext()");
    ASSERT_TRUE(devtools::waitFor("document.getElementById('lost').hidden", 120)) << "expected the context back";
    // Blacked out while lost, the pictures must be drawn again.
    devtools::evaluate("for (let k = 1; k <= 4; k++) { const c = document.getElementById('tessavorPass' + k);"
                       " c.getContext('2d').clearRect(0, 0, c.width, c.height); }");
    ASSERT_TRUE(web::waitFrames(5)) << "expected the program drawing again";
    EXPECT_TRUE(everyPassShownWithinATurn()) << "expected the pass pictures drawn again";
    // The framebuffers of the lost context are gone; using them is an error.
    EXPECT_EQ(devtools::evaluate("document.getElementById('tessavor').getContext('webgl').getError()"), 0);}

}  // namespace

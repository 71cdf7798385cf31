// axe-core's rules for WCAG 2.0, 2.1 and 2.2 at levels A and AA, run in
// Chromium on the page in each state a visitor can bring it to: the panel
// closed, open, a step left out and put back, frozen, stepped through and
// a run opened, with a pixel's history asked, the program's source open
// and the frame saved; on a phone, upright and on its side; at 400 % zoom;
// paused; in forced colours; and each way it can fail to start. Not one
// violation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "axe.h"
#include "visits.h"

namespace {

using devtools::Json;

web::Visit desktop()
{
    web::Visit v;
    v.width = 1280;
    v.height = 800;
    return v;
}

// The panel closed, opened with its glossary, a step left out and put
// back, a frame frozen, its calls stepped through, a run of them opened, a
// pixel's history asked, the frame saved, its link copied, and the
// program's source opened at one's line.
TEST(PageAxe, FindsNothingWithThePanelClosedOpenSwitchedFrozenAndStepped)
{
    const web::Session session;
    ASSERT_EQ(web::openWith(desktop()), "");
    web::expectNoAxeViolations("panel closed");
    ASSERT_TRUE(web::click("#tessavorHow summary") && web::waitFrames(2));
    web::expectNoAxeViolations("panel open");
    ASSERT_TRUE(web::click("#tessavorSteps input") &&
                devtools::waitFor("document.getElementById('tessavorWithoutLine').textContent !== ''", 120));
    web::expectNoAxeViolations("a step left out");
    ASSERT_TRUE(web::click("#tessavorAllBack") && devtools::waitFor("document.getElementById('tessavorAllBack').disabled", 120));
    web::expectNoAxeViolations("every step put back");
    ASSERT_EQ(web::freezeAFrame(), "");
    web::expectNoAxeViolations("frame frozen");
    ASSERT_TRUE(web::click("#tessavorCalls [role=option]"));
    for (int k = 0; k < 30; k++)
        ASSERT_TRUE(devtools::key("ArrowDown", 0x28));
    web::expectNoAxeViolations("calls stepped through");
    // A run of glBegin … glEnd opened to its calls, one of them chosen, its
    // line's words linked to the glossary.
    ASSERT_TRUE(web::click("#tessavorCalls .run"));
    ASSERT_TRUE(devtools::key("ArrowRight", 0x27) && devtools::key("ArrowDown", 0x28));
    ASSERT_TRUE(devtools::waitFor("document.querySelector('#tessavorCalls .inner[aria-selected=true]') !== null", 60));
    web::expectNoAxeViolations("a run opened to its calls");
    // A pixel's history asked by a click, then the cursor moved by the keys.
    ASSERT_TRUE(web::click("#tessavorPass4"));
    ASSERT_TRUE(devtools::waitFor("document.getElementById('tessavorHistorySum').textContent !== ''", 60));
    ASSERT_TRUE(devtools::key("ArrowRight", 0x27));
    ASSERT_TRUE(devtools::waitFor("document.getElementById('tessavorCursorSaid').textContent !== ''", 60));
    web::expectNoAxeViolations("a pixel's history and the cursor");
    // Saved, with the line that says so; the downloads go nowhere.
    devtools::call("Browser.setDownloadBehavior", {{"behavior", "deny"}}, nullptr, true);
    ASSERT_TRUE(web::click("#tessavorSave") &&
                devtools::waitFor("document.getElementById('tessavorSavedLine').textContent !== ''", 120));
    web::expectNoAxeViolations("frame saved");
    ASSERT_TRUE(web::click("#tessavorLinkCopy") &&
                devtools::waitFor("document.getElementById('tessavorLinkSaid').textContent !== ''", 120));
    web::expectNoAxeViolations("a link copied");
    // The run's own row chosen again: a call inside a run has no line of
    // its own listed (a corner's is not kept), so the button is off there.
    ASSERT_TRUE(web::click("#tessavorCalls .run.open") &&
                devtools::waitFor("!document.getElementById('tessavorShowSource').disabled", 60));
    ASSERT_TRUE(web::click("#tessavorShowSource") &&
                devtools::waitFor("document.getElementById('tessavorSource').open", 60));
    web::expectNoAxeViolations("the program's source open at a call's line");
}

// A link with fields ignored, each said in a line of its own.
TEST(PageAxe, FindsNothingWithABadLinkOpened)
{
    const web::Session session;
    web::Visit visit = desktop();
    visit.fragment = "#turn=30.23,x&move=1e9,0&<b>&paused&frozen=call-3";
    ASSERT_EQ(web::openWith(visit), "");
    ASSERT_TRUE(devtools::waitFor("document.getElementById('tessavorLink').dataset.opened === '1' &&"
                                  " !document.getElementById('tessavorInspector').hidden", 120));
    web::expectNoAxeViolations("a bad link opened");
}

web::Visit zoomed()
{
    web::Visit v;
    v.width = 320;
    v.height = 256;
    v.ratio = 4;
    return v;
}

// On a phone, upright and on its side, and at 400 % zoom, with the panel's
// frame frozen; paused for reduced motion; and in forced colours with a
// call chosen.
TEST(PageAxe, FindsNothingOnAPhoneZoomedPausedOrInForcedColours)
{
    const struct {
        const char* state;
        web::Visit visit;
        Json features;
    } cases[] = {
        {"on a phone", web::phone(), Json::array()},
        {"on a phone on its side", web::phone(844, 390), Json::array()},
        {"at 400 % zoom", zoomed(), Json::array()},
        {"paused for reduced motion", desktop(), web::reducedMotion()},
        {"in forced colours", desktop(), web::forcedColours()},
    };
    for (const auto& c : cases) {
        const web::Session session;
        ASSERT_EQ(web::openWith(c.visit, c.features), "") << c.state;
        web::expectNoAxeViolations(c.state);
        ASSERT_EQ(web::freezeAFrame(), "") << c.state;
        web::expectNoAxeViolations(std::string(c.state) + ", a frame frozen");
        ASSERT_TRUE(web::click("#tessavorShowSource") &&
                    devtools::waitFor("document.getElementById('tessavorSource').open", 60))
            << c.state;
        web::expectNoAxeViolations(std::string(c.state) + ", the program's source open");
    }
}

TEST(PageAxe, FindsNothingInAnyFailureToStart)
{
    const web::Failures failures;
    ASSERT_FALSE(failures.visits.empty()) << "expected copies of the page";
    for (const web::Failing& f : failures.visits) {
        const web::Session session;
        ASSERT_EQ(web::openWith(f.visit), "") << f.what;
        // The page as a browser without scripts shows it; axe-core's own
        // script needs them back.
        if (!f.visit.scripts)
            devtools::call("Emulation.setScriptExecutionDisabled", {{"value", false}});
        web::expectNoAxeViolations(f.what);
    }
}

}  // namespace

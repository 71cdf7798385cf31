// The panel's "without it" switches in Chromium, judged against the tests'
// model of the scene, never the program: each switch on, its fault shows in
// the live canvas where the model says it must, and is gone once the
// switch is off again; with every switch off the page makes the same WebGL
// calls as a page whose switches were never touched, and its frame is the
// model's; the line over the canvas, the button that puts every step back,
// closing the panel, and the inspector's mark on the call left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "page.h"
#include "tall_page.h"
#include "visits.h"
#include "without_faults.h"

namespace {

using devtools::Json;
using devtools::left;

// Each WebGL call's name and its plain arguments (objects by their kind,
// the framebuffer the frames are drawn into by name, arrays by their
// length), one list a frame, a frame starting at a colour clear of the
// canvas or of that framebuffer, as the frame log counts them.
const char* logCalls = R"((() => {
  window.__calls = null;
  const P = WebGLRenderingContext.prototype;
  const plain = a => a === null || typeof a !== 'object' ? String(a)
      : a.tessavorLive ? 'frames' : ArrayBuffer.isView(a) ? 'array ' + a.length : a.constructor.name;
  for (const name of Object.getOwnPropertyNames(P)) {
    const d = Object.getOwnPropertyDescriptor(P, name);
    if (typeof d.value !== 'function' || name === 'getParameter')
      continue;
    const call = d.value;
    P[name] = function () {
      const log = window.__calls;
      if (log) {
        if (name === 'clear' && (arguments[0] & 0x4000)) {
          const bound = this.getParameter(this.FRAMEBUFFER_BINDING);
          if (!bound || bound.tessavorLive)
            log.push([]);
        }
        if (log.length)
          log[log.length - 1].push(name + '(' + Array.from(arguments, plain).join(', ') + ')');
      }
      return call.apply(this, arguments);
    };
  }
  return true;
})())";

// The calls of `frames` whole frames from the next one on.
std::vector<std::string> framesOfCalls(int frames)
{
    devtools::evaluate("window.__calls = []");
    devtools::waitFor("__calls.length > " + std::to_string(frames + 1), 60);
    const Json log = devtools::evaluate("(() => { const l = __calls; window.__calls = null; return l; })()");
    std::vector<std::string> lines;
    if (!log.is_array() || int(log.size()) < frames + 1)
        return lines;
    for (int f = 0; f < frames; f++) {
        for (const Json& c : log[size_t(f)])
            lines.push_back(c.get<std::string>());
        lines.push_back("-- frame");
    }
    return lines;
}

bool panelOpen()
{
    return web::click("#tessavorHow summary") && devtools::waitFor("document.getElementById('tessavorHow').open", 30) &&
           devtools::waitFor("document.querySelectorAll('#tessavorSteps input').length > 0", 30) && web::waitFrames(3);
}

// The switch of step `id`, turned by the keyboard: Space on it once it has
// the focus. Not by a click: the pass pictures' captions above the switches
// grow and shrink as the spin takes the view under the floor and back, which
// moves every switch by a line or two, so a click can land on a neighbour.
bool flip(const std::string& id)
{
    const std::string input = "document.getElementById('tessavorWithout-" + id + "')";
    const Json was =
        devtools::evaluate("(() => { const e = " + input + "; e.focus(); return document.activeElement === e ? e.checked : null; })()");
    const bool turned = was.is_boolean() && devtools::key(" ", 32) &&
                        devtools::waitFor(input + ".checked === " + (was == true ? "false" : "true"), 30);
    devtools::evaluate("window.scrollTo(0, 0)");
    return turned && web::waitFrames(3);
}

std::string overCanvas()
{
    const Json line = devtools::evaluate(
        "(() => { const l = document.getElementById('tessavorWithoutLine'); return l.textContent; })()");
    return line.is_string() ? line.get<std::string>() : "?";
}

using PageWithout = TallPage;

TEST_F(PageWithout, EveryStepPutBackMakesTheCallsOfAPageWhoseSwitchesWereNeverTouched)
{
    ASSERT_EQ(devtools::evaluate(logCalls), true);
    const std::vector<std::string> closedBefore = framesOfCalls(3);
    ASSERT_FALSE(closedBefore.empty()) << "expected three frames' calls logged";
    ASSERT_TRUE(panelOpen()) << "expected the panel open with its switches";
    const std::vector<std::string> untouched = framesOfCalls(3);

    const std::vector<std::string> ids = without::tableIds(TESSAVOR_SOURCE_DIR);
    ASSERT_EQ(devtools::evaluate("document.querySelectorAll('#tessavorSteps input').length"), int(ids.size()))
        << "expected one switch a row of tools/passes/without";
    for (const std::string& id : ids) {
        ASSERT_TRUE(flip(id)) << id;
        ASSERT_TRUE(flip(id)) << id;
    }
    EXPECT_EQ(overCanvas(), "") << "expected no line over the canvas with every switch off";
    EXPECT_EQ(framesOfCalls(3), untouched) << "expected the calls of the untouched page with every step back";

    // Closed, the page draws as it did before the panel was ever opened.
    ASSERT_TRUE(web::click("#tessavorHow summary"));
    ASSERT_TRUE(web::waitFrames(3));
    EXPECT_EQ(framesOfCalls(3), closedBefore) << "expected the closed page's calls as before the panel was opened";
}

TEST_F(PageWithout, TheLineOverTheCanvasTheButtonAndClosingPutEveryStepBack)
{
    ASSERT_TRUE(panelOpen());
    EXPECT_EQ(overCanvas(), "");
    EXPECT_EQ(devtools::evaluate("document.getElementById('tessavorAllBack').disabled"), true);
    ASSERT_TRUE(flip("floor-blend"));
    ASSERT_TRUE(flip("clip-plane"));
    const std::string line = overCanvas();
    EXPECT_NE(line.find("blending the floor"), std::string::npos) << line;
    EXPECT_NE(line.find("the clip plane at the floor"), std::string::npos) << line;
    EXPECT_NE(line.find("not the program's picture"), std::string::npos) << line;
    // It lies over the canvas's top, and the pointer goes through it there.
    EXPECT_EQ(devtools::evaluate("(() => { const r = document.getElementById('tessavorWithoutLine').getBoundingClientRect();"
                                 " return document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2).id; })()"),
              "tessavor")
        << "expected a drag under the line to reach the canvas";

    // The frozen frame keeps the call left out, marked, and its passes.
    ASSERT_TRUE(web::click("#tessavorFreeze") &&
                devtools::waitFor("!document.getElementById('tessavorInspector').hidden", 30));
    const std::vector<std::string> calls = web::inspectorLines();
    int marked = 0;
    for (const std::string& c : calls)
        if (c.find("left out") != std::string::npos) {
            marked++;
            EXPECT_TRUE(c.rfind("glEnable(GL_BLEND)", 0) == 0 || c.rfind("glEnable(GL_CLIP_PLANE0)", 0) == 0) << c;
        }
    EXPECT_EQ(marked, 2) << "expected the two calls left out marked in the inspector";
    EXPECT_EQ(devtools::evaluate("[...document.querySelectorAll('#tessavorCalls li.pass')].map(h => +h.dataset.pass)"),
              Json::array({0, 1, 2, 3, 4, 5}))
        << "expected the frame's set-up, its four passes still found, and what follows";
    ASSERT_TRUE(web::click("#tessavorFreeze"));

    ASSERT_TRUE(web::click("#tessavorAllBack") && web::waitFrames(3));
    EXPECT_EQ(overCanvas(), "") << "expected every step back by the button";
    EXPECT_EQ(devtools::evaluate("[...document.querySelectorAll('#tessavorSteps input')].some(i => i.checked)"), false);

    ASSERT_TRUE(flip("depth-off"));
    EXPECT_NE(overCanvas(), "");
    ASSERT_TRUE(web::click("#tessavorHow summary"));
    ASSERT_TRUE(web::waitFrames(3));
    EXPECT_EQ(overCanvas(), "") << "expected every step back once the panel is closed";
    ASSERT_TRUE(panelOpen());
    EXPECT_EQ(devtools::evaluate("[...document.querySelectorAll('#tessavorSteps input')].some(i => i.checked)"), false)
        << "expected the switches off when the panel opens again";
}

// A left drag sideways on the canvas by whole degrees, 5 pixels each, at
// most 150.
bool turnBy(int degrees)
{
    const int from = degrees < 0 ? 775 : 25;
    return web::move(from, 300, 0) && web::press(from, 300, left, left) &&
           web::move(from + 5 * degrees, 300, left) && web::release(from + 5 * degrees, 300, left, 0);
}

// The canvas now, and the turn of the scene it fits best.
picture::Shot shotAt(picture::Scene& scene)
{
    const picture::Shot shot = web::shot();
    scene.view.angleY = picture::fitSpin(shot, scene).angleY;
    return shot;
}

// The turn, from `from` through 40 degrees of spin, at which the real
// cube alone, which no step left out changes, fits the picture best: the
// rest of the frame is what the fault changes.
double cubeTurn(const picture::Shot& shot, picture::Scene scene, double from)
{
    picture::Check cube;
    cube.step = 8;
    cube.pick = [](const picture::Sample& s) { return s.seen == picture::Seen::Cube; };
    double best = from, bestAgreement = -1;
    for (double angle = from; angle <= from + 40; angle += 0.5) {
        scene.view.angleY = angle;
        const double a = picture::judge(shot, scene, cube).agreement();
        if (a > bestAgreement) {
            bestAgreement = a;
            best = angle;
        }
    }
    return best;
}

// Drags the spin to a few degrees short of the scene's turn.
bool bringTo(const picture::Scene& target)
{
    picture::Scene now = target;
    shotAt(now);
    int behind = int(picture::turn(now.view.angleY, target.view.angleY)) - 4;
    while (behind != 0) {
        const int part = behind < -150 ? -150 : behind > 150 ? 150 : behind;
        if (!turnBy(part))
            return false;
        behind -= part;
    }
    return true;
}

TEST_F(PageWithout, EachStepLeftOutShowsItsFaultWhereTheModelSaysAndNotOnceItIsBack)
{
    ASSERT_TRUE(panelOpen());
    // The canvas's frame is judged, not the line that lies over it.
    web::addStyle("'#tessavorWithoutLine { visibility: hidden; }'");
    std::vector<std::string> ids = without::tableIds(TESSAVOR_SOURCE_DIR);
    // The cube is sunk under the floor for the last.
    std::stable_partition(ids.begin(), ids.end(),
                          [](const std::string& id) { return without::fault(id) && without::fault(id)->state != "sunk"; });
    bool sunk = false;
    for (const std::string& id : ids) {
        SCOPED_TRACE("without " + id);
        const without::Fault* f = without::fault(id);
        ASSERT_NE(f, nullptr) << "no fault is known for this step of tools/passes/without";
        picture::Scene scene = without::stateScene(f->state);
        if (scene.cubeY < 0 && !sunk) {
            // A click gives the canvas the keys; each step shows on the next tick.
            ASSERT_TRUE(web::press(400, 300, left, left) && web::release(400, 300, left, 0));
            for (int k = 0; k < 18; k++)
                ASSERT_TRUE(devtools::key("ArrowDown", 0x28));
            ASSERT_TRUE(web::waitFrames(3));
            sunk = true;
        }
        // Marks left by earlier frames are those of the spin from the start
        // on, as the committed picture's; elsewhere the fault shows at once.
        const bool spun = f->state == "spun";
        picture::Scene start = scene;
        start.view.angleY = spun ? 30 : scene.view.angleY;
        // The pictures are taken first and fitted after, so that the spin
        // has not moved on far from the state meanwhile.
        ASSERT_TRUE(bringTo(start));
        const picture::Shot beforeShot = web::shot();
        ASSERT_TRUE(flip(id));
        double spunFrom = 0;
        if (spun) {
            picture::Scene first = scene;
            shotAt(first);
            spunFrom = first.view.angleY;
            // On to below the floor by the spin's own ticks, half a degree each.
            ASSERT_TRUE(web::waitFrames(int(2 * picture::turn(spunFrom, scene.view.angleY)) - 4, 60));
        }
        const picture::Shot shot = web::shot();
        picture::Scene before = start;
        before.view.angleY = picture::fitSpin(beforeShot, start).angleY;
        // The frame's turn: where the whole frame fits best, or, where the
        // fault takes much of the frame away or changes it, where the real
        // cube does; of the two, the one at which the model with the fault
        // explains the larger share of the pixels, among those that put the
        // fault's region in the frame (a floor seen edge on has none).
        picture::Scene byCube = scene;
        byCube.view.angleY = cubeTurn(shot, scene, spun ? scene.view.angleY - 20 : before.view.angleY - 2);
        scene.view.angleY = picture::fitSpin(shot, scene).angleY;
        const auto explained = [](const without::Count& c) {
            return double(c.showing + c.right) / std::max(1, c.checked + c.elsewhere);
        };
        without::Count on = without::count(shot, *f, scene, spunFrom);
        const without::Count onByCube = without::count(shot, *f, byCube, spunFrom);
        if (onByCube.checked > 20 && (on.checked <= 20 || explained(onByCube) > explained(on))) {
            on = onByCube;
            scene = byCube;
        }
        std::printf("without %s at a turn of %.1f: %d of %d pixels of %s show it; %d of %d elsewhere the model's\n",
                    id.c_str(), scene.view.angleY, on.showing, on.checked, f->region, on.right, on.elsewhere);
        EXPECT_GT(on.checked, 20) << "the model puts too little of " << f->region << " in the frame to judge";
        EXPECT_GE(on.showing, f->share * on.checked) << "in " << f->region << ", at a turn of " << scene.view.angleY;
        EXPECT_GE(on.right, 0.99 * on.elsewhere) << "outside " << f->region << on.wrong;
        if (on.showing < f->share * on.checked || on.right < 0.99 * on.elsewhere)
            web::keep(shot, "without-" + id);

        ASSERT_TRUE(flip(id));
        picture::Scene after = scene;
        const picture::Shot back = shotAt(after);
        const without::Count off = without::count(back, *f, after, after.view.angleY);
        EXPECT_LE(off.showing, 0.02 * off.checked) << "expected no fault in " << f->region << " with the step back";
        EXPECT_GE(off.right, 0.99 * off.elsewhere) << "outside " << f->region << off.wrong;
    }

    // Every step back, the frame is the model's.
    EXPECT_EQ(overCanvas(), "");
    picture::Scene scene = without::stateScene("sunk");
    const picture::Shot shot = shotAt(scene);
    const picture::Verdict v = picture::judge(shot, scene);
    EXPECT_GE(v.agreement(), 0.99) << v.examples;
}

}  // namespace


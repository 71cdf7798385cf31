// The page's "How it is made" panel in Chromium: with the panel closed, not
// one WebGL call of its own; opened, the four pass pictures at the canvas's
// size, of the frame on the canvas after every Step, drag, switch and
// freeze of a paused page, with not a pixel read back; the frame
// inspector's list of a frozen frame, and its pictures after the last call
// of each pass, stepped to with the keys, against the panel's pictures of
// that frame; and the panel through a lost context, paused or playing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "page.h"
#include "tall_page.h"
#include "visits.h"

namespace {

using devtools::Json;
using devtools::left;

// Freezes the frame on the canvas, with the panel's own button.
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
        "[1, 2, 3, 4].every(k => { const p = document.getElementById('tessavorPass' + k), b = p.closest('.board');"
        " const r = b.querySelector('canvas').getBoundingClientRect(), q = p.getBoundingClientRect(), s = devicePixelRatio;"
        " const c = document.createElement('canvas'); c.width = Math.round(q.width * s); c.height = Math.round(q.height * s);"
        " const g = c.getContext('2d');"
        " g.drawImage(b.querySelector('canvas'), Math.round((q.left - r.left) * s), Math.round((q.top - r.top) * s),"
        "   c.width, c.height, 0, 0, c.width, c.height);"
        " const d = g.getImageData(0, 0, c.width, c.height).data;"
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
        shots.push_back(web::figure(id));
    return shots;
}

// Pixels of `a` and `b` whose colours differ by more than the tolerance
// in a channel, from row `from` down; every pixel when their sizes differ.
int differing(const picture::Shot& a, const picture::Shot& b, int from = 0)
{
    if (a.empty() || a.width != b.width || a.height != b.height)
        return std::max(a.width * a.height, b.width * b.height) + 1;
    int wrong = 0;
    for (size_t i = size_t(from) * size_t(a.width) * 3; i < a.rgb.size(); i += 3)
        for (size_t k = 0; k < 3; k++)
            if (std::abs(a.rgb[i + k] - b.rgb[i + k]) > picture::defaultTolerance) {
                wrong++;
                break;
            }
    return wrong;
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

std::string openPanel()
{
    return web::openPanelAtCanvasSize();
}

using PagePanel = TallPage;

// The panel's own WebGL calls, counted from now on: any call on a context
// other than the canvas's, and the framebuffers, textures and read-backs of
// the canvas's own; and every pixel read back or put into a 2D canvas.
const char* countPanelCalls = R"((() => {
  window.__panelCalls = 0;
  window.__readBack = 0;
  const own = ['bindFramebuffer', 'texImage2D', 'renderbufferStorage'];
  const back = ['readPixels', 'copyTexImage2D', 'copyTexSubImage2D'];
  const proto = WebGLRenderingContext.prototype;
  for (const name of Object.getOwnPropertyNames(proto)) {
    const d = Object.getOwnPropertyDescriptor(proto, name);
    if (typeof d.value !== 'function' || name === 'constructor')
      continue;
    const call = d.value;
    proto[name] = function () {
      if (this.canvas.id !== 'tessavor' || own.includes(name) || back.includes(name))
        __panelCalls++;
      if (back.includes(name))
        __readBack++;
      return call.apply(this, arguments);
    };
  }
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function () { __readBack++; return put.apply(this, arguments); };
  return true;
})())";

TEST_F(PagePanel, ClosedItMakesNoCallOfItsOwnAndOpenedItDrawsThePassesAtTheCanvasSize)
{
    ASSERT_EQ(devtools::evaluate(countPanelCalls), true);
    ASSERT_TRUE(web::waitFrames(20));
    EXPECT_EQ(devtools::evaluate("__panelCalls"), 0) << "expected no WebGL call of the closed panel's";
    EXPECT_EQ(devtools::evaluate("document.getElementById('tessavorPassBoard') === null"), true)
        << "expected the never opened panel's board not yet in the page";

    ASSERT_EQ(openPanel(), "") << "expected the panel open and its pictures drawn at the canvas's size";
    EXPECT_GT(devtools::evaluate("__panelCalls").get<int>(), 0);
    ASSERT_TRUE(web::waitFrames(20));
    EXPECT_EQ(devtools::evaluate("__readBack"), 0) << "expected no pixel read back or copied in 20 frames, panel open";
    const web::Canvas c = web::canvas();
    for (int k = 1; k <= 4; k++) {
        const picture::Shot p = web::figure("tessavorPass" + std::to_string(k));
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
        // Drawn in boxes of other boards at other places, where an edge
        // pixel may fall the other way, and otherwise the same.
        const picture::Shot& a = after[k == 0 ? 1 : 0];
        const int wrong = differing(a, held[size_t(k)]);
        EXPECT_LE(wrong, a.width * a.height / 2000)
            << "pass " << k + 1 << ": expected the picture after its last call to be the panel's picture of it; "
            << a.width << " x " << a.height << " against " << held[size_t(k)].width << " x " << held[size_t(k)].height
            << ", " << wrong << " pixels differ";
        if (wrong > a.width * a.height / 2000) {
            web::keep(a, "panel-after-" + std::to_string(k + 1));
            web::keep(held[size_t(k)], "panel-pass-" + std::to_string(k + 1));
        }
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

// The rows at the canvas's top under the line that says a step is left
// out: the page's, not the program's.
int lineRows()
{
    const Json line = devtools::evaluate("(() => { const l = document.getElementById('tessavorWithoutLine');"
                                         " return l && l.textContent ? Math.ceil(l.getBoundingClientRect().height) : 0; })()");
    return line.is_number() ? line.get<int>() : 0;
}

// Waits until the fourth pass's picture, the finished frame drawn again at
// the canvas's size, is the frame on the canvas as composited, up to a few
// edge pixels: the pictures are of the frame on screen. The canvas as it
// was then, or an empty picture when they never agree in 120 s.
picture::Shot picturesOfTheCanvas(int* wrong)
{
    const int from = lineRows();
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        // A control clicked below, or the call list brought into view, may
        // have scrolled the canvas away, where the browser does not
        // composite it.
        devtools::evaluate("window.scrollTo(0, 0)");
        const picture::Shot canvas = web::shot(), finished = web::figure("tessavorPass4");
        *wrong = differing(canvas, finished, from);
        if (*wrong <= canvas.width * canvas.height / 2000)
            return canvas;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(120)) {
            web::keep(canvas, "panel-canvas");
            web::keep(finished, "panel-pass4");
            return {};
        }
        usleep(100 * 1000);
    }
}

// The tests' own model of the scene, at the turn the finished picture fits
// best, against the mark: white wherever the floor lies, seen from above,
// the cube in front of it or not (the depth test is off while marking),
// and black elsewhere. Pixels on the grid `step` away from every edge.
picture::Verdict judgeMark(const picture::Shot& mark, const picture::Scene& s)
{
    const picture::Model model(s);
    picture::Verdict v;
    for (int row = 0; row < mark.height; row += 4)
        for (int column = 0; column < mark.width; column += 4) {
            if (!model.settled(column, row))
                continue;
            const bool floor = model.at(column, row).cellI >= 0;
            const unsigned char* p = mark.at(column, row);
            const bool white = p[0] > 200 && p[1] > 200 && p[2] > 200, black = p[0] < 13 && p[1] < 13 && p[2] < 13;
            v.checked++;
            if (floor ? !white : !black) {
                if (v.wrong++ < 3)
                    v.examples += "(" + std::to_string(column) + ", " + std::to_string(row) + ") " +
                                  (floor ? "floor, not white; " : "no floor, not black; ");
            }
        }
    return v;
}

// Tall enough for the open panel below the canvas: nothing scrolls.
web::Visit tall()
{
    web::Visit v;
    v.width = 1000;
    v.height = 1600;
    return v;
}

std::string passCaption(int k)
{
    const Json t = devtools::evaluate("document.getElementById('tessavorPass" + std::to_string(k) + "State').textContent");
    return t.is_string() ? t.get<std::string>() : "";
}

// Opened paused, as a visitor who asks for reduced motion sees it, and
// after each thing done while paused: the pictures are of the frame on
// the canvas from the first, the canvas's frame and the mark are the
// model's scene, and the captions are of the same frame.
TEST(PagePanelPaused, ThePicturesAreOfTheFrameOnTheCanvasAfterEachStepDragSwitchAndFreeze)
{
    const web::Session session;
    ASSERT_EQ(web::openWith(tall(), web::reducedMotion()), "");
    ASSERT_EQ(devtools::evaluate("document.getElementById('play').textContent"), "Play") << "expected the page paused";
    ASSERT_EQ(openPanel(), "");
    const web::Canvas c = web::canvas();
    picture::Scene s = picture::startingScene(c.width, c.height);
    picture::Shot before;
    struct Moment {
        const char* what;
        std::function<bool()> act;
        bool modelled;  // the program's own picture, which the model knows
    };
    const Moment moments[] = {
        {"opened", [] { return true; }, true},
        {"a step", [] { return web::click("#step"); }, true},
        {"a drag", [] { return web::press(300, 300, left, left) && web::move(350, 300, left) &&
                               web::release(350, 300, left, 0); }, true},
        {"a switch", [] { return web::click("#tessavorWithout-floor-blend"); }, false},
        {"a freeze", [] { return freezeFrame(); }, false},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        ASSERT_TRUE(m.act()) << "expected " << m.what << " done";
        int wrong = 0;
        const picture::Shot canvas = picturesOfTheCanvas(&wrong);
        ASSERT_FALSE(canvas.empty()) << "expected the finished picture to be the canvas's frame; " << wrong
                                     << " pixels differ";
        if (!before.empty() && std::string(m.what) != "a freeze") {
            EXPECT_GT(differing(canvas, before), canvas.width * canvas.height / 2000)
                << "expected a new frame on the canvas";
        }
        before = canvas;
        if (m.modelled) {
            const picture::Fit fit = picture::fitSpin(canvas, s);
            EXPECT_GE(fit.verdict.agreement(), 0.99) << "expected the canvas's frame to be the scene at some turn; "
                                                     << fit.verdict.examples;
            s.view.angleY = fit.angleY;
            const picture::Verdict mark = judgeMark(web::figure("tessavorPass1"), s);
            EXPECT_GE(mark.agreement(), 0.99) << "expected the mark where the floor is at a turn of " << fit.angleY
                                              << "; " << mark.examples;
        }
        const bool blended = std::string(m.what) != "a switch" && std::string(m.what) != "a freeze";
        EXPECT_EQ(passCaption(4).find("GL_BLEND") != std::string::npos, blended)
            << "expected pass 4's caption " << (blended ? "with" : "without") << " GL_BLEND: " << passCaption(4);
    }
    // The frozen frame's last call leaves the frame as it was shown.
    ASSERT_TRUE(web::click("#tessavorCalls li[role=option]")) << "expected the call list to take the focus";
    ASSERT_TRUE(devtools::key("End", 0x23));
    ASSERT_TRUE(devtools::waitFor("tessavorPanel.chosen() === document.querySelectorAll('#tessavorCalls li[role=option]').length - 1", 120));
    const picture::Shot after = web::figure("tessavorAfterColour");
    devtools::evaluate("window.scrollTo(0, 0)");
    const picture::Shot canvas = web::shot();
    EXPECT_LE(differing(after, canvas, lineRows()), canvas.width * canvas.height / 2000)
        << "expected the colour after the frozen frame's last call to be the canvas's frame";
    for (const std::string& p : devtools::problems())
        ADD_FAILURE() << "the page reported: " << p;
}

// The canvas's context lost and given back, the program playing, or paused
// with a step left out: the canvas is painted again at once, and the
// pictures follow it.
TEST(PagePanelLost, ComesBackWithTheCanvasPlayingOrPaused)
{
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused, without blending the floor" : "playing");
        const web::Session session;
        ASSERT_EQ(web::openWith(tall(), paused ? web::reducedMotion() : devtools::Json::array()), "");
        ASSERT_EQ(openPanel(), "");
        if (paused) {
            ASSERT_TRUE(web::click("#tessavorWithout-floor-blend"));
        }
        int wrong = 0;
        const picture::Shot shown = picturesOfTheCanvas(&wrong);
        ASSERT_FALSE(shown.empty()) << wrong << " pixels differ";
        devtools::evaluate("(window.__lose = document.getElementById('tessavor').getContext('webgl')"
                           ".getExtension('WEBGL_lose_context')).loseContext()");
        ASSERT_TRUE(devtools::waitFor("document.getElementById('lost').textContent !== ''", 120)) << "expected the context lost";
        // The pictures blacked out, so that only a new frame's bring them back.
        devtools::evaluate("(() => { const g = document.getElementById('tessavorPassBoard').getContext('webgl');"
                           " g.disable(g.SCISSOR_TEST); g.clearColor(0, 0, 0, 1); g.clear(g.COLOR_BUFFER_BIT); })()");
        devtools::evaluate("__lose.restoreContext()");
        ASSERT_TRUE(devtools::waitFor("document.getElementById('lost').textContent === ''", 120)) << "expected the context back";
        const picture::Shot back = picturesOfTheCanvas(&wrong);
        ASSERT_FALSE(back.empty()) << "expected the pictures of the canvas's frame again; " << wrong << " pixels differ";
        EXPECT_FALSE(back.allBlack()) << "expected the canvas painted again";
        if (paused) {
            EXPECT_LE(differing(back, shown), shown.width * shown.height / 2000)
                << "expected the paused frame painted again as it was";
        } else {
            EXPECT_TRUE(everyPassShownWithinATurn()) << "expected the pass pictures drawn again";
        }
        // The lost context's objects are gone; using them is an error.
        EXPECT_EQ(devtools::evaluate("document.getElementById('tessavor').getContext('webgl').getError()"), 0);
        for (const std::string& p : devtools::problems())
            ADD_FAILURE() << "the page reported: " << p;
    }
}

// A language's table as the page is served it.
Json table(const std::string& language)
{
    std::ifstream in(web::pageFolder() + "/words-" + language + ".json");
    return Json::parse(in, nullptr, false);
}

// A text of a table with its arguments put in, each {k|one|few|many} by
// the tests' own rules of the language's plural forms.
std::string worded(const std::string& language, const Json& of, const std::vector<std::string>& args)
{
    std::string text = of.get<std::string>();
    for (size_t at; (at = text.find('{')) != std::string::npos;) {
        const size_t end = text.find('}', at), k = size_t(text[at + 1] - '0');
        std::string put = k < args.size() ? args[k] : "?";
        if (text[at + 2] == '|') {
            std::vector<std::string> forms;
            for (size_t from = at + 3, bar; from <= end; from = bar + 1) {
                bar = std::min(text.find('|', from), end);
                forms.push_back(text.substr(from, bar - from));
            }
            const long n = std::atol(put.c_str());
            const bool few = n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14);
            put = forms[n == 1 ? 0 : language == "en" ? 1 : few ? 1 : 2];
        }
        text.replace(at, end - at + 1, put);
    }
    return text;
}

// A text as the page shows it: each glossary entry [entry|words] its words.
std::string shownWords(std::string text)
{
    for (size_t at; (at = text.find('[')) != std::string::npos;) {
        const size_t bar = text.find('|', at), end = text.find(']', at);
        text.replace(at, end - at + 1, text.substr(bar + 1, end - bar - 1));
    }
    return text;
}

// The panel's texts, and what the inspector holds, read in one go;
// __atOnce reads them as the page tells of a new language, once every
// script has heard it, before anything else can run.
const char* panelTexts = R"((() => {
  window.__panelTexts = () => {
    const t = id => { const e = document.getElementById(id); return e ? e.textContent : ''; };
    const rows = [...document.querySelectorAll('#tessavorCalls [role=option]')], chosen = tessavorPanel.chosen();
    return {
      lang: document.documentElement.lang,
      all: [document.getElementById('tessavorHow').innerText, t('tessavorWithoutLine'), t('tessavorSaid')],
      switches: [...document.querySelectorAll('#tessavorSteps input')].map(i =>
        [i.id.replace('tessavorWithout-', ''), i.closest('label').textContent.trim(), t(i.getAttribute('aria-describedby')), i.checked]),
      pass1: t('tessavorPass1State'), freeze: t('tessavorFreeze'),
      groups: [...document.querySelectorAll('#tessavorCalls li.pass')].map(h => [+h.dataset.pass, h.textContent]),
      glossary: [...document.querySelectorAll('#tessavorGlossary dt')].map(d =>
        [d.id.replace('tessavorTerm-', ''), d.textContent, d.nextElementSibling.textContent]),
      chosen, call: rows[chosen] ? rows[chosen].firstChild.textContent : '', options: rows.length,
      afterColour: t('tessavorAfterColourCaption'), after: t('tessavorAfterState') + '\n' + t('tessavorMatrices'),
      open: [...document.querySelectorAll('#tessavorCalls .run.open')].map(r => +r.dataset.line),
      scrolled: document.getElementById('tessavorCalls').scrollTop
    };
  };
  document.addEventListener('tessavorlanguage', () => queueMicrotask(() => { window.__atOnce = __panelTexts(); }));
  return true;
})())";

// The page switched to `language` by its button: the panel's texts as the
// page told of it.
Json speak(const std::string& language)
{
    devtools::evaluate("window.__atOnce = null");
    if (!web::click("#language") || !devtools::waitFor("window.__atOnce && __atOnce.lang === '" + language + "'", 60))
        return nullptr;
    return devtools::evaluate("__atOnce");
}

// What the panel shows in Polish, as __panelTexts reads it, with two steps
// left out, frozen or not: each text the panel's script writes is the
// Polish table's, the C++'s caption has its Polish words, and no English
// text of the tables (put in as written, and not the same in Polish) is
// left anywhere on the panel, its line over the canvas or what it said.
void expectPolish(const Json& p, bool frozen)
{
    static const Json en = table("en"), pl = table("pl");
    ASSERT_TRUE(en.is_object() && pl.is_object()) << "expected the page's tables";
    EXPECT_EQ(p["lang"], "pl");
    EXPECT_EQ(p["freeze"], pl[frozen ? "panel.back-to-live" : "panel.freeze"]);
    std::vector<std::string> names;
    for (const Json& s : p["switches"]) {
        const std::string key = "without." + s[0].get<std::string>();
        EXPECT_EQ(s[1], worded("pl", pl["panel.without"], {pl[key + ".name"].get<std::string>()})) << "the switch's label";
        EXPECT_EQ(s[2], pl[key + ".why"]) << "the switch's sentence";
        if (s[3] == true)
            names.push_back(pl[key + ".name"].get<std::string>());
    }
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(p["all"][1], worded("pl", pl["panel.left-out"], {names[0] + "; " + names[1]}));
    const std::string paints = shownWords(pl["frame.paints-no-colour"].get<std::string>());
    EXPECT_NE(p["pass1"].get<std::string>().find(paints), std::string::npos) << p["pass1"];
    EXPECT_EQ(p["glossary"].size(), 10u);
    for (const Json& g : p["glossary"]) {
        const std::string key = "glossary." + g[0].get<std::string>();
        EXPECT_EQ(g[1], pl[key + ".term"]);
        EXPECT_EQ(g[2], pl[key + ".text"]);
    }
    for (const Json& g : p["groups"])
        EXPECT_EQ(g[1], pl["panel.part-" + std::to_string(g[0].get<int>())]);
    if (frozen) {
        EXPECT_EQ(p["afterColour"], worded("pl", pl["panel.after-colour"], {p["call"].get<std::string>()}));
        EXPECT_EQ(web::spoken("tessavorAfterColour"), Json({"image", p["afterColour"]}))
            << "expected the picture named by its Polish caption";
    }
    for (const auto& [key, text] : en.items()) {
        const std::string words = shownWords(text.get<std::string>());
        if (words.find('{') != std::string::npos || words.size() < 8 || text == pl.value(key, Json()))
            continue;
        for (const Json& shown : p["all"])
            EXPECT_EQ(shown.get<std::string>().find(words), std::string::npos)
                << "expected no English left: " << key << " \"" << words << "\" in\n" << shown.get<std::string>();
    }
}

// The panel open, its texts read as __panelTexts says, and steps
// clip-plane and mirrored-light left out by their switches.
std::string openWithTwoStepsOut()
{
    if (!web::click("#tessavorHow summary") ||
        !devtools::waitFor("document.getElementById('tessavorPass4State').textContent !== ''", 120))
        return "no panel";
    if (devtools::evaluate(panelTexts) != true)
        return "cannot read the panel's texts";
    for (const char* id : {"clip-plane", "mirrored-light"})
        if (!web::click(std::string("#tessavorWithout-") + id))
            return std::string("no switch ") + id;
    return devtools::waitFor("document.getElementById('tessavorWithoutLine').textContent.includes(';')", 60)
               ? "" : "the switches not on";
}

// The frame frozen (the paused page's panel has one), its first call
// chosen, its list with the program's lines, and the pixel history's pictures.
bool frozenAndShown()
{
    return web::click("#tessavorFreeze") &&
           devtools::waitFor("document.querySelector('#tessavorCalls [aria-selected=true]') !== null", 120) &&
           devtools::waitFor("!!document.querySelector('#tessavorCalls .place') &&"
                             " document.getElementById('tessavorDepthAfterCaption').textContent !== ''", 120);
}

// With the panel open and two steps left out, live and paused, then with a
// frame frozen, a run opened and a call in it chosen: switched to Polish,
// every text of the panel is Polish at once, the C++'s lines written again
// and the frame's list as it was; switched back, it is the English exactly
// as before.
TEST(PagePanelLanguage, EveryTextIsPolishAtOnceAndEnglishAgainAsBefore)
{
    const web::Session session;
    const Json pl = table("pl");
    ASSERT_EQ(web::openWith(tall(), web::reducedMotion()), "");
    web::watchAccessibility();
    ASSERT_EQ(openWithTwoStepsOut(), "");
    const auto roundTrip = [&](const char* state, bool frozen) -> Json {
        SCOPED_TRACE(state);
        const Json before = devtools::evaluate("__panelTexts()");
        const Json p = speak("pl");
        if (p.is_null()) {
            ADD_FAILURE() << "expected the page in Polish";
            return nullptr;
        }
        expectPolish(p, frozen);
        for (const char* kept : {"chosen", "open", "options"})
            EXPECT_EQ(p[kept], before[kept]) << "expected the frozen frame's list as it was: " << kept;
        EXPECT_FALSE(speak("en").is_null()) << "expected the page in English again";
        // What another script writes a moment later is waited for.
        devtools::waitFor("(b => { const now = __panelTexts();"
                          " return Object.keys(b).every(k => JSON.stringify(now[k]) === JSON.stringify(b[k])); })(" +
                              before.dump() + ")",
                          30);
        const Json again = devtools::evaluate("__panelTexts()");
        for (const auto& [field, value] : before.items())
            EXPECT_EQ(again[field], value) << "expected the English as before: " << field;
        return p;
    };

    roundTrip("live, paused", false);

    ASSERT_TRUE(frozenAndShown());
    const int options = devtools::evaluate("__panelTexts().options");
    // The second floor's run opened and its third call chosen, far down the list.
    ASSERT_TRUE(devtools::evaluate("(() => { const r = [...document.querySelectorAll('#tessavorCalls [role=option]')]"
                                   ".filter(o => o.textContent.startsWith('glBegin(GL_QUADS) … glEnd() × 64'))[1];"
                                   " r.click(); return !!r; })()") == true);
    devtools::evaluate("document.getElementById('tessavorCalls').focus()");
    ASSERT_TRUE(devtools::key("ArrowRight", 0x27));
    for (int k = 0; k < 3; k++)
        ASSERT_TRUE(devtools::key("ArrowDown", 0x28));
    ASSERT_TRUE(devtools::waitFor("document.querySelector('#tessavorCalls [aria-selected=true]').classList.contains('inner')", 30));
    ASSERT_GT(devtools::evaluate("document.getElementById('tessavorCalls').scrollTop").get<double>(), 0);
    const Json p = roundTrip("frozen, a run open", true);
    ASSERT_FALSE(p.is_null());
    // The count said as the frame froze, in the Polish form it takes.
    EXPECT_EQ(p["all"][2], worded("pl", pl["panel.frozen"], {std::to_string(options),
                                                              pl["panel.frozen-parts"].get<std::string>()}));
    for (const std::string& problem : devtools::problems())
        ADD_FAILURE() << "the page reported: " << problem;
}

// A browser that prefers Polish: the panel, first opened then, is Polish
// from the start, its switches made and a frame frozen in it.
TEST(PagePanelLanguage, FirstOpenedInPolishItIsPolishFromTheStart)
{
    const web::Session session;
    web::Visit polish = tall();
    polish.first = "Object.defineProperty(navigator, 'languages', {get: () => ['pl-PL', 'en']})";
    ASSERT_EQ(web::openWith(polish, web::reducedMotion()), "");
    ASSERT_TRUE(devtools::waitFor("document.documentElement.lang === 'pl'", 60)) << "expected the page in Polish";
    web::watchAccessibility();
    ASSERT_EQ(openWithTwoStepsOut(), "");
    {
        SCOPED_TRACE("live, paused");
        expectPolish(devtools::evaluate("__panelTexts()"), false);
    }
    ASSERT_TRUE(frozenAndShown());
    {
        SCOPED_TRACE("frozen");
        expectPolish(devtools::evaluate("__panelTexts()"), true);
    }
    for (const std::string& problem : devtools::problems())
        ADD_FAILURE() << "the page reported: " << problem;
}

}  // namespace

// What the panel and the link add to the page comes when first asked for,
// not with the page: the link's as one is first copied, the panel's (and
// the link's, which keeps a frozen frame's view) as it is first opened;
// served without one of the panel's, the panel says so in one line and the
// canvas draws on.
TEST(PagePanelLoading, ItsFilesComeAsItIsFirstOpenedAndALostOneIsSaid)
{
    const std::string fetched = "performance.getEntriesByType('resource').map(e => new URL(e.name).pathname.slice(1))"
                                ".filter(n => ['panel.html', 'panel.css', 'panel.js', 'link.js'].includes(n)).sort()";
    {
        const web::Session session;
        ASSERT_EQ(web::openWith({}), "");
        ASSERT_TRUE(web::waitFrames(3));
        EXPECT_EQ(devtools::evaluate(fetched), Json::array()) << "expected none of the panel's or the link's files before they are asked for";
        ASSERT_TRUE(web::click("#tessavorLinkCopy"));
        ASSERT_TRUE(devtools::waitFor("document.getElementById('tessavorLinkSaid').textContent !== ''", 120))
            << "expected the link's line once its script is in";
        EXPECT_EQ(devtools::evaluate(fetched), Json::array({"link.js"}));
        EXPECT_EQ(devtools::evaluate("/^#turn=[^&]*&move=[^&]*&cube=[^&]*&lang=en$/.test(location.hash)"), true)
            << "expected the link of this view in the address; it is " << devtools::evaluate("location.hash");
        ASSERT_TRUE(web::click("#tessavorHow summary"));
        ASSERT_TRUE(devtools::waitFor("document.getElementById('tessavorPass4State').textContent !== ''", 120))
            << "expected the panel's pictures captioned once it is in";
        EXPECT_EQ(devtools::evaluate(fetched), Json::array({"link.js", "panel.css", "panel.html", "panel.js"}));
        EXPECT_EQ(devtools::evaluate("getComputedStyle(document.getElementById('tessavorWithout')).borderTopStyle"), "solid")
            << "expected the panel's styles in force";
    }
    for (const char* lost : {"panel.html", "panel.js"}) {
        SCOPED_TRACE(std::string("served without ") + lost);
        const web::PageWithout page{lost};
        ASSERT_FALSE(page.folder.empty()) << "expected a copy of the page";
        web::Visit visit;
        visit.folder = page.folder;
        const web::Session session;
        ASSERT_EQ(web::openWith(visit), "");
        ASSERT_TRUE(web::click("#tessavorHow summary"));
        ASSERT_TRUE(devtools::waitFor("!!document.getElementById('tessavorHowFailed')", 120)) << "expected a line where the panel would be";
        EXPECT_EQ(devtools::evaluate("document.getElementById('tessavorHowFailed').textContent"),
                  "The panel could not be loaded (panel.html, panel.css, panel.js and its words): reload the page.");
        EXPECT_EQ(devtools::evaluate("document.getElementById('tessavorHow').children.length"), 2) << "expected the summary and one line";
        EXPECT_TRUE(web::waitFrames(3)) << "expected the canvas to draw on";
    }
}

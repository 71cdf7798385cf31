// The page's link to a view in Chromium. A table of links, good and bad,
// each opened in a fresh page: the frame it gives, judged by the tests' own
// model of the scene, and the lines the page says of what it ignored,
// rounded or took modulo 360. The links of docs/links.md, each giving its
// step's fault where the model says. And the round trip: a view set by hand
// with real input, its link copied and opened in a fresh page, the same
// frame, the same frozen call and the same language; back and forward
// between two links, each in its language; and a pixel chosen in the
// pixel history, whose link lists the same history again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "page.h"
#include "visits.h"
#include "without_faults.h"

namespace {

using devtools::Json;
using picture::Scene;

std::string testName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

// Waits until the page has opened its `n`th link since it was loaded.
bool opened(int n)
{
    return devtools::waitFor("document.getElementById('tessavorLink').dataset.opened === '" + std::to_string(n) + "'",
                             120);
}

std::string said() { return devtools::evaluate("document.getElementById('tessavorLinkSaid').textContent").get<std::string>(); }

// The canvas as shown, brought into view: choosing a frozen call scrolls
// the page to the call list.
picture::Shot canvasShot()
{
    devtools::evaluate("document.getElementById('tessavor').scrollIntoView({block: 'nearest'})");
    return web::shot();
}

// The picture a paused page shows, against the model. The frame is drawn
// before the link counts as opened, but the browser may not have shown it
// yet: it is looked at again until it fits, or a few times.
picture::Verdict frameOf(const Scene& s, picture::Shot* shot)
{
    picture::Verdict v;
    for (int look = 0; look < 10; look++) {
        *shot = canvasShot();
        v = picture::judge(*shot, s);
        if (v.agreement() >= 0.995)
            break;
        devtools::evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))");
    }
    return v;
}

Scene startingScene()
{
    const web::Canvas c = web::canvas();
    return picture::startingScene(c.width, c.height);
}

// Bytes no link would hold, the same on every run, as an address writes them.
std::string randomBytes(int n)
{
    std::mt19937 random(35);
    std::string text;
    char hex[4];
    for (int i = 0; i < n; i++) {
        std::snprintf(hex, sizeof hex, "%%%02x", unsigned(random() & 0xff));
        text += hex;
    }
    return text;
}

std::string repeated(const std::string& text, int n)
{
    std::string all;
    for (int i = 0; i < n; i++)
        all += text;
    return all;
}

struct Link {
    const char* what;
    std::string fragment;
    // The scene it gives, from the starting one.
    double angleY = 30, angleX = 30, offsetX = -0.2, offsetY = 0, cubeX = 0, cubeY = 0.9;
    std::vector<std::string> lines;  // each among what the page says
    std::string holds;               // a JavaScript expression true of the page after
};

const std::string paused = "!document.getElementById('step').disabled";
const std::string panelClosed = "!document.getElementById('tessavorHow').open";

std::vector<Link> links()
{
    return {
        {"seen from below", "#turn=180,30&paused&lang=en", 180, 30, -0.2, 0, 0, 0.9, {}, paused + " && " + panelClosed},
        {"every view field", "#turn=-20,40&move=0.5,-0.3&cube=0.3,0.5&paused", 340, 40, 0.5, -0.3, 0.3, 0.5, {}, paused},
        {"between the inputs' grid points", "#turn=30.23,31.05&move=0.111,0&paused", 30.2, 31, 0.12, 0, 0, 0.9,
         {"Rounded to the nearest view the program\u2019s inputs reach: turn 30.2,31 for 30.23,31.05; move 0.12,0 for 0.11,0."},
         paused},
        {"angles past a whole turn", "#turn=3810,-690&paused", 210, 30, -0.2, 0, 0, 0.9,
         {"turn: taken modulo 360\u00b0, as the picture repeats: -150,30."}, paused},
        {"random bytes", "#" + randomBytes(20) + "&turn=180,30&" + randomBytes(6) + "=" + randomBytes(6) + "&paused", 180, 30,
         -0.2, 0, 0, 0.9, {"Ignored in the link: \u201c%"}, paused},
        {"huge numbers", "#turn=180,30&move=99999999999,0&cube=0,1e999&pixel=99999999,1&paused", 180, 30, -0.2, 0, 0, 0.9,
         {"Ignored in the link: \u201cmove\u201d, out of range: each number within \u221250 and 50.",
          "Ignored in the link: \u201ccube\u201d, not two numbers, as cube=0.5,-0.3.",
          "Ignored in the link: \u201cpixel\u201d, not a pixel of the canvas, as pixel=120,80."},
         paused},
        {"a huge angle, exact modulo 360", "#turn=3600000000000000000000,30&paused", 0, 30, -0.2, 0, 0, 0.9, {"turn: taken modulo 360\u00b0"}, paused},
        {"repeated fields", "#turn=180,30&turn=30,30&paused&paused", 180, 30, -0.2, 0, 0, 0.9,
         {"Ignored in the link: \u201cturn\u201d, given twice: the first is used.",
          "Ignored in the link: \u201cpaused\u201d, given twice: the first is used."},
         paused},
        {"script text", "#<script>alert(1)</script>&<img src=x onerror=alert(2)>&turn=180,30&paused", 180, 30, -0.2, 0, 0,
         0.9, {"Ignored in the link: \u201c<script>alert(1)</script\u2026\u201d, not a field of a link."},
         paused + " && document.querySelectorAll('img').length === 0 && document.querySelectorAll('script:not([src])').length === 1 &&"
                  " [...document.querySelectorAll('script[src]')].every(s => /^\\/(tessavor|link|panel)\\.js$/.test(new URL(s.src).pathname))"},
        {"a 100 KB fragment", "#turn=180,30&paused&a=" + std::string(100000, 'x') + std::string(200, '&') + "&b&c&d&e&f&g&h&i&j&k&l&m&n&o&p",
         180, 30, -0.2, 0, 0, 0.9,
         {"Ignored in the link: \u201ca\u201d, longer than 64 characters.", "Ignored in the link: 2 fields past the first 16."},
         paused},
        {"a step left out, and one the mirror has not", "#paused&without=clip-plane,nope", 30, 30, -0.2, 0, 0, 0.9,
         {"without: \u201cnope\u201d is no step of the mirror, ignored."},
         paused + " && document.getElementById('tessavorWithout-clip-plane').checked && document.getElementById('tessavorHow').open"},
        {"a frozen frame's call", "#turn=180,30&paused&frozen=call-3", 180, 30, -0.2, 0, 0, 0.9, {},
         paused + " && !document.getElementById('tessavorInspector').hidden && tessavorPanel.chosen() === 2"},
        {"the docs' example", "#turn=180,30&move=-0.2,0&cube=0,0.8&paused&without=clip-plane&panel&frozen=call-25&lang=en", 180,
         30, -0.2, 0, 0, 0.8, {},
         paused + " && tessavorPanel.chosen() === 24 && document.getElementById('tessavorCall24').textContent"
                  ".startsWith('glEnable(GL_CLIP_PLANE0)') && document.getElementById('tessavorCall24').textContent.includes('left out')"},
        {"a pixel outside the frame", "#turn=180,30&paused&frozen=call-3&pixel=400,600", 180, 30, -0.2, 0, 0, 0.9,
         {"Ignored in the link: \u201cpixel\u201d, outside the frame: x within 0 and 799, y within 0 and 599."},
         paused + " && tessavorPanel.chosen() === 2"},
        {"a call the frame has not", "#paused&frozen=call-9999", 30, 30, -0.2, 0, 0, 0.9,
         {"frozen: the frame has no call 9999; its first is chosen."}, paused + " && tessavorPanel.chosen() === 0"},
        {"a language the page has not, and a pixel with no frame frozen", "#paused&lang=xx&pixel=12,34&frozen=x", 30, 30, -0.2, 0, 0, 0.9,
         {"Ignored in the link: \u201clang\u201d, the page has no language \u201cxx\u201d, only en and pl; it keeps its own.",
          "Ignored in the link: \u201cpixel\u201d, a pixel of a frozen frame, and the link freezes none (frozen=call-N).",
          "Ignored in the link: \u201cfrozen\u201d, not a call of the frame, as frozen=call-31."},
         paused + " && document.getElementById('tessavorInspector').hidden && document.documentElement.lang === 'en' &&"
                  " document.getElementById('tessavorLinkCopy').textContent === 'Copy a link to this view'"},
        // The Polish table may come after the link is opened: its lines are
        // written again in Polish once it is in, a count in its plural form.
        {"in Polish, with lines", "#turn=180,30&paused&lang=pl&paused&without=clip-plane" + repeated("&paused", 16), 180, 30, -0.2,
         0, 0, 0.9, {"paused"},
         paused + " && document.documentElement.lang === 'pl' &&"
                  " document.getElementById('tessavorLinkCopy').textContent === 'Skopiuj link do tego widoku' &&"
                  " document.querySelector('#tessavorHow summary').textContent === 'Jak to jest zrobione' &&"
                  " document.getElementById('tessavorLinkSaid').textContent.startsWith("
                  "'Pominięto w linku: \u201epaused\u201d, podane dwa razy: obowiązuje pierwsze.\\n') &&"
                  " document.getElementById('tessavorLinkSaid').textContent.endsWith('\\nPominięto w linku: 5 pól po pierwszych 16.') &&"
                  " document.getElementById('tessavorWithout-clip-plane').checked"},
    };
}

TEST(PageLink, EachLinkGivesItsFrameAndALineForEachFieldIgnored)
{
    for (const Link& l : links()) {
        SCOPED_TRACE(l.what);
        const web::Session session;
        web::Visit visit;
        visit.fragment = l.fragment;
        ASSERT_EQ(web::openWith(visit), "");
        ASSERT_TRUE(opened(1)) << "expected the page to open the link " << l.fragment.substr(0, 200);
        // The line over the canvas that a step is left out is not the model's.
        web::addStyle("'#tessavorWithoutLine { visibility: hidden; }'");
        Scene s = startingScene();
        s.view.angleY = l.angleY;
        s.view.angleX = l.angleX;
        s.view.sceneOffsetX = l.offsetX;
        s.view.sceneOffsetY = l.offsetY;
        s.cubeX = l.cubeX;
        s.cubeY = l.cubeY;
        picture::Shot shot;
        const picture::Verdict v = frameOf(s, &shot);
        EXPECT_GE(v.agreement(), 0.995) << l.what << ": expected the picture of " << picture::describe(s) << "; "
                                        << v.examples;
        if (v.agreement() < 0.995)
            web::keep(shot, testName());
        const std::string text = said();
        for (const std::string& line : l.lines)
            EXPECT_NE(text.find(line), std::string::npos) << l.what << ": expected the line \"" << line << "\", the page says \""
                                                          << text << "\"";
        if (l.lines.empty()) {
            EXPECT_EQ(text, "") << l.what << ": expected nothing said of a link taken whole";
        }
        EXPECT_LE(text.size(), 2000u) << l.what << ": expected a few lines, however long the link";
        if (!l.holds.empty()) {
            EXPECT_TRUE(devtools::waitFor(l.holds, 120)) << l.what << ": expected " << l.holds;
        }
    }
}

// The stencil left uncleared, after one frame at a turn of `from` and a
// drag to the scene's, below the floor: the image shows where that frame
// marked the floor, and nowhere else is the frame not the model's.
without::Count markOfOneFrame(const picture::Shot& shot, const Scene& scene, double from)
{
    Scene first = scene;
    first.view.angleY = from;
    const picture::Model model(scene), marking(first);
    without::Count c;
    for (int row = 2; row < shot.height; row += 4)
        for (int column = 2; column < shot.width; column += 4) {
            if (!model.settled(column, row) || !marking.settled(column, row))
                continue;
            const picture::Sample s = model.at(column, row);
            const bool shows = picture::shows(shot.at(column, row), s.colour);
            if (s.mirrorBelowFloor && marking.at(column, row).cellI >= 0) {
                c.checked++;
                c.showing += shows ? 0 : 1;
            } else {
                c.elsewhere++;
                c.right += shows ? 1 : 0;
            }
        }
    return c;
}

// The docs' link for each picture of a step left out: taken whole, the
// switch on, and the fault where the model puts it in that picture's state.
TEST(PageLink, TheDocsLinkForEachStepLeftOutShowsItsFault)
{
    std::ifstream in(std::string(TESSAVOR_SOURCE_DIR) + "/docs/links.md");
    const std::regex row("^\\| [^|]+ \\| `(#[^`]*without=([a-z-]+))` \\|$");
    std::vector<std::string> ids;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, row))
            continue;
        const std::string fragment = m[1], id = m[2];
        ids.push_back(id);
        SCOPED_TRACE(fragment);
        const without::Fault* f = without::fault(id);
        ASSERT_NE(f, nullptr) << "no fault is known for " << id;
        const web::Session session;
        web::Visit visit;
        visit.fragment = fragment;
        ASSERT_EQ(web::openWith(visit), "");
        ASSERT_TRUE(opened(1));
        web::addStyle("'#tessavorWithoutLine { visibility: hidden; }'");
        EXPECT_EQ(said(), "") << "expected the docs' link taken whole";
        EXPECT_EQ(devtools::evaluate("document.getElementById('tessavorWithout-" + id + "').checked"), true);
        const picture::Scene scene = without::stateScene(f->state);
        picture::Shot shot;
        without::Count on;
        for (int look = 0; look < 10; look++) {
            shot = canvasShot();
            on = f->state == "spun" ? markOfOneFrame(shot, scene, 30) : without::count(shot, *f, scene, scene.view.angleY);
            if (on.showing >= f->share * on.checked && on.right >= 0.99 * on.elsewhere)
                break;
            devtools::evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))");
        }
        EXPECT_GT(on.checked, 20) << "the model puts too little of " << f->region << " in the frame to judge";
        EXPECT_GE(on.showing, f->share * on.checked) << "in " << f->region;
        EXPECT_GE(on.right, 0.99 * on.elsewhere) << "outside " << f->region << on.wrong;
        if (on.showing < f->share * on.checked || on.right < 0.99 * on.elsewhere)
            web::keep(shot, "link-without-" + id);
    }
    EXPECT_EQ(ids, without::tableIds(TESSAVOR_SOURCE_DIR)) << "expected a link in docs/links.md for each step, in the table's order";
}

// A link that does not say paused plays on from its view.
TEST(PageLink, ALinkWithoutPausedPlaysFromItsView)
{
    const web::Session session;
    web::Visit visit;
    visit.fragment = "#turn=180,30";
    ASSERT_EQ(web::openWith(visit), "");
    ASSERT_TRUE(opened(1));
    EXPECT_TRUE(devtools::waitFor("document.getElementById('step').disabled", 120)) << "expected the page playing";
    ASSERT_TRUE(web::waitFrames(2)) << "expected the spin to go on";
    Scene s = startingScene();
    const picture::Fit fit = picture::fitSpin(web::shot(), s, 180, 90);
    EXPECT_GE(fit.verdict.agreement(), 0.99) << "expected the picture a few ticks past 180 degrees; best " << fit.angleY;
}

// The link the page copies now, from the button.
std::string copyLink()
{
    if (!web::click("#tessavorLinkCopy") ||
        !devtools::waitFor("document.getElementById('tessavorLinkSaid').textContent !== '' &&"
                           " document.getElementById('tessavorLinkShown').textContent === location.href",
                           120))
        return "";
    return devtools::evaluate("document.getElementById('tessavorLinkShown').textContent").get<std::string>();
}

// Pixels of two pictures of a size that differ by more than the tolerance.
int differing(const picture::Shot& a, const picture::Shot& b)
{
    if (a.width != b.width || a.height != b.height)
        return a.width * a.height;
    int n = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3)
        if (std::abs(a.rgb[i] - b.rgb[i]) > 3 || std::abs(a.rgb[i + 1] - b.rgb[i + 1]) > 3 || std::abs(a.rgb[i + 2] - b.rgb[i + 2]) > 3)
            n++;
    return n;
}

// The shot once it holds still: a paused page draws nothing more.
picture::Shot settledShot()
{
    picture::Shot before = canvasShot();
    for (int look = 0; look < 10; look++) {
        devtools::evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))");
        picture::Shot now = canvasShot();
        if (differing(before, now) == 0)
            return now;
        before = now;
    }
    return before;
}

bool drag(int fromX, int fromY, int toX, int toY, devtools::Button button)
{
    return web::move(fromX, fromY, 0) && web::press(fromX, fromY, button, button) && web::move(toX, toY, button) &&
           web::release(toX, toY, button, 0);
}

bool inLanguage(const std::string& language)
{
    return devtools::waitFor("document.documentElement.lang === '" + language + "'", 120);
}

// The view and the language: the first link is copied in Polish, the second
// in English, and back and forward change the language with the view.
TEST(PageLink, AViewSetByHandOpensAgainFromItsLinkInAFreshPage)
{
    std::string link;
    picture::Shot first, second;
    std::vector<std::string> calls;
    {
        const web::Session session;
        ASSERT_EQ(web::openWith({}), "");
        ASSERT_TRUE(web::click("#play")) << "cannot pause";
        ASSERT_TRUE(devtools::waitFor(paused, 120));
        ASSERT_TRUE(drag(300, 300, 383, 241, devtools::left)) << "cannot turn";
        ASSERT_TRUE(drag(300, 300, 331, 310, devtools::right)) << "cannot move";
        ASSERT_TRUE(web::click("canvas"));
        for (int k = 0; k < 3; k++)
            ASSERT_TRUE(devtools::key("ArrowDown", 0x28) && devtools::key("ArrowLeft", 0x25));
        ASSERT_TRUE(web::click("#step"));
        ASSERT_TRUE(web::click("#language") && inLanguage("pl")) << "expected the page in Polish";
        ASSERT_TRUE(web::click("#tessavorHow summary") && devtools::waitFor("document.getElementById('tessavorHow').open", 120));
        ASSERT_TRUE(web::click("#tessavorWithout-depth-off"));
        ASSERT_TRUE(web::click("#tessavorFreeze") && devtools::waitFor("!document.getElementById('tessavorInspector').hidden", 120));
        ASSERT_TRUE(devtools::waitFor("tessavorPanel.chosen() === 0", 120));
        ASSERT_TRUE(web::click("#tessavorCall5") && devtools::waitFor("tessavorPanel.chosen() === 5", 120));
        link = copyLink();
        ASSERT_NE(link, "") << "expected a link shown; the page says " << said();
        EXPECT_NE(link.find("#turn="), std::string::npos) << link;
        EXPECT_NE(link.find("&paused&without=depth-off&panel&frozen=call-6&lang=pl"), std::string::npos) << link;
        EXPECT_NE(said().find("kopiowano"), std::string::npos) << "expected the copy said in Polish: " << said();
        first = settledShot();
        calls = web::inspectorLines();

        // A second view, copied too; back gives the first again, forward the second.
        ASSERT_TRUE(web::click("#tessavorFreeze") && devtools::waitFor("document.getElementById('tessavorInspector').hidden", 120));
        ASSERT_TRUE(drag(300, 300, 200, 400, devtools::left));
        ASSERT_TRUE(web::click("#language") && inLanguage("en"));
        const std::string other = copyLink();
        ASSERT_NE(other, "");
        EXPECT_NE(other, link);
        EXPECT_NE(other.find("&lang=en"), std::string::npos) << other;
        const picture::Shot otherShot = settledShot();
        devtools::evaluate("history.back()");
        ASSERT_TRUE(opened(1)) << "expected back to open the first link";
        EXPECT_EQ(devtools::evaluate("location.href").get<std::string>(), link);
        EXPECT_TRUE(inLanguage("pl")) << "expected back to give the first link's language";
        EXPECT_LE(differing(first, settledShot()), 20) << "expected back to give the first view's frame";
        EXPECT_TRUE(devtools::waitFor("tessavorPanel.chosen() === 5", 120)) << "expected back to freeze and choose the call again";
        devtools::evaluate("history.forward()");
        ASSERT_TRUE(opened(2)) << "expected forward to open the second link";
        EXPECT_TRUE(inLanguage("en")) << "expected forward to give the second link's language";
        EXPECT_LE(differing(otherShot, settledShot()), 20) << "expected forward to give the second view's frame";
    }
    const web::Session session;
    web::Visit visit;
    visit.fragment = link.substr(link.find('#'));
    ASSERT_EQ(web::openWith(visit), "");
    ASSERT_TRUE(opened(1));
    ASSERT_TRUE(inLanguage("pl")) << "expected the link's language";
    ASSERT_TRUE(devtools::waitFor("tessavorPanel.chosen() === 5", 120)) << "expected the link's call chosen; the page says " << said();
    EXPECT_EQ(said(), "") << "expected a link the page copied taken whole";
    second = settledShot();
    const int n = differing(first, second);
    EXPECT_LE(n, 20) << "expected the same frame in the fresh page; " << n << " pixels differ";
    if (n > 20) {
        web::keep(first, "link-by-hand");
        web::keep(second, "link-opened");
    }
    EXPECT_EQ(web::inspectorLines(), calls) << "expected the same frozen frame's calls";
    EXPECT_EQ(copyLink(), link) << "expected the same link copied from the view it opened";
}

// The pixel history as the page lists it: its summary, then its lines.
std::string historyText()
{
    return devtools::evaluate("[document.getElementById('tessavorHistorySum').textContent,"
                              " ...Array.from(document.querySelectorAll('#tessavorHistoryLines li'), l => l.textContent)].join('\\n')")
        .get<std::string>();
}

// Waits until the pixel history lists `text`.
bool historyIs(const std::string& text)
{
    return devtools::waitFor("[document.getElementById('tessavorHistorySum').textContent, ...Array.from("
                             "document.querySelectorAll('#tessavorHistoryLines li'), l => l.textContent)].join('\\n') === " +
                                 Json(text).dump(),
                             120);
}

// A click on the finished frame's picture over pixel (x, y) of the canvas
// (a picture of the frame, smaller than the canvas), and the history it
// lists; empty if none.
std::string historyByClick(double x, double y)
{
    devtools::evaluate("document.getElementById('tessavorPass4').scrollIntoView({block: 'nearest'})");
    const web::Canvas c = web::canvas();
    const Json r = devtools::evaluate("(() => { const b = document.getElementById('tessavorPass4').getBoundingClientRect();"
                                      " return [b.left, b.top, b.width, b.height]; })()");
    const double atX = r[0].get<double>() + (x + 0.5) * r[2].get<double>() / c.cssWidth;
    const double atY = r[1].get<double>() + (y + 0.5) * r[3].get<double>() / c.cssHeight;
    devtools::evaluate("document.getElementById('tessavorHistorySum').textContent = ''");
    devtools::mouse("mouseMoved", atX, atY, devtools::Button::none, 0);
    devtools::mouse("mousePressed", atX, atY, devtools::left, 1);
    devtools::mouse("mouseReleased", atX, atY, devtools::left, 0);
    if (!devtools::waitFor("document.getElementById('tessavorHistorySum').textContent !== ''", 120))
        return "";
    return historyText();
}

// The link's pixel, or {-1, -1}.
std::pair<int, int> linkPixel(const std::string& link)
{
    std::smatch m;
    if (!std::regex_search(link, m, std::regex("&pixel=(\\d+),(\\d+)&")))
        return {-1, -1};
    return {std::stoi(m[1]), std::stoi(m[2])};
}

// A pixel chosen by a click on a picture of a frozen frame goes into its
// link in the canvas's pixels, and opening the link, fresh or by back and
// forward, lists that pixel's history again.
TEST(PageLink, APixelChosenInTheHistoryOpensAgainFromItsLink)
{
    // On the cube's image under the floor, and on the cube.
    const std::pair<int, int> image{400, 420}, cube{400, 250};
    std::string linkA, historyA, historyB;
    {
        const web::Session session;
        ASSERT_EQ(web::openWith({}), "");
        ASSERT_TRUE(web::click("#play") && devtools::waitFor(paused, 120)) << "cannot pause";
        ASSERT_EQ(web::freezeAFrame(), "");
        const double scale = web::canvas().cssWidth /
                             devtools::evaluate("document.getElementById('tessavorPass4').getBoundingClientRect().width").get<double>();
        ASSERT_GT(scale, 1.2) << "expected the finished picture smaller than the canvas, so that its pixels are not the frame's";
        historyA = historyByClick(image.first, image.second);
        ASSERT_GE(std::count(historyA.begin(), historyA.end(), '\n'), 2) << "expected fragments listed: " << historyA;
        linkA = copyLink();
        const auto [x, y] = linkPixel(linkA);
        EXPECT_NEAR(x, image.first, scale + 1) << linkA;
        EXPECT_NEAR(y, image.second, scale + 1) << linkA;
        EXPECT_NE(linkA.find("&frozen=call-1&pixel="), std::string::npos) << linkA;

        historyB = historyByClick(cube.first, cube.second);
        ASSERT_NE(historyB, "");
        ASSERT_NE(historyB, historyA);
        const std::string linkB = copyLink();
        EXPECT_NEAR(linkPixel(linkB).second, cube.second, scale + 1) << linkB;
        devtools::evaluate("history.back()");
        ASSERT_TRUE(opened(1)) << "expected back to open the first link";
        EXPECT_TRUE(historyIs(historyA)) << "expected back to list the first pixel's history:\n"
                                         << historyA << "\nit lists\n" << historyText();
        devtools::evaluate("history.forward()");
        ASSERT_TRUE(opened(2)) << "expected forward to open the second link";
        EXPECT_TRUE(historyIs(historyB)) << "expected forward to list the second pixel's history:\n"
                                         << historyB << "\nit lists\n" << historyText();
    }
    const web::Session session;
    web::Visit visit;
    visit.fragment = linkA.substr(linkA.find('#'));
    ASSERT_EQ(web::openWith(visit), "");
    ASSERT_TRUE(opened(1));
    EXPECT_TRUE(historyIs(historyA)) << "expected the link's pixel's history in a fresh page:\n"
                                     << historyA << "\nit lists\n" << historyText() << "\nthe page says " << said();
    EXPECT_EQ(said(), "") << "expected a link the page copied taken whole";
    EXPECT_EQ(copyLink(), linkA) << "expected the same pixel copied on";
}

}  // namespace


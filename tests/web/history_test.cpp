// A frozen frame's pixel history and its depth and stencil pictures in
// Chromium, judged against the tests' own model of the scene, never the
// program: pixels chosen in named regions of the model, each with the
// fragments the model says must land there and the fate of each, and the
// final colour the finished picture shows; the depth picture's order
// against the model's depths, the stencil's values against its mark; and
// the keyboard's cursor on the finished frame with what it announces; and
// the tools that answer them, loaded at the first freeze, said loading,
// then gone, or said missing while the rest of the inspector works on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "page.h"
#include "visits.h"

namespace {

using devtools::Json;
using devtools::left;
using web::spoken;
using picture::Sample;
using picture::Scene;
using picture::Seen;

web::Visit tall()
{
    web::Visit v;
    v.width = 1000;
    v.height = 1600;
    return v;
}

// How the frozen frame is reached from the page's first frame, paused.
struct Reach {
    const char* what;
    const char* without = "";  // the step left out, if any
    bool sunk = false;         // the cube moved down under the floor, then a Step
    bool below = false;        // the scene turned by a drag until the floor is seen from below
};

// The page opened paused at its first frame, brought to `reach`, with the
// panel's pictures at the canvas's size and the frame frozen; `scene` is
// the model's of it. Empty on success, otherwise the step that failed.
std::string freezeAt(const Reach& reach, Scene& scene)
{
    scene = picture::startingScene(800, 600);
    if (std::string failed = web::openWith(tall(), web::reducedMotion()); !failed.empty())
        return failed;
    if (std::string failed = web::openPanelAtCanvasSize(); !failed.empty())
        return failed;
    if (*reach.without) {
        const int before = devtools::framesDrawn();
        devtools::evaluate(std::string("document.getElementById('tessavorWithout-") + reach.without + "').click()");
        if (!devtools::waitForFrames(before + 1, 120))
            return std::string("no frame with ") + reach.without + " left out";
    }
    if (reach.sunk) {
        // A click gives the canvas the keys; while paused they show at the next Step.
        if (!web::press(400, 300, left, left) || !web::release(400, 300, left, 0))
            return "cannot click the canvas";
        for (int k = 0; k < 18; k++)
            if (!devtools::key("ArrowDown", 0x28))
                return "cannot press the arrow key";
        const int before = devtools::framesDrawn();
        if (!web::click("#step") || !devtools::waitForFrames(before + 1, 120))
            return "no frame after a Step";
        scene.view.angleY += 0.5;
        scene.cubeY -= 1.8;
    }
    if (reach.below) {
        // 750 pixels sideways, 0.2 degrees each.
        const int before = devtools::framesDrawn();
        if (!web::move(25, 300, 0) || !web::press(25, 300, left, left) || !web::move(775, 300, left) ||
            !web::release(775, 300, left, 0) || !devtools::waitForFrames(before + 1, 120))
            return "cannot drag on the canvas";
        scene.view.angleY = picture::fitSpin(web::shot(), scene, 170, 20).angleY;
    }
    return web::freezeAFrame();
}

// The page's history of the finished frame's pixel (column, row), asked by
// a click on the finished picture: its summary, and a token a fragment:
// who (M the floor marking, I the mirrored cube, C the real cube, F the
// floor blended) and its fate (p passed, c cut, k culled, s stencil, d depth).
struct History {
    std::string summary, tokens;
    std::vector<std::string> lines;
    int final[3] = {-1, -1, -1};
};

History historyAt(int column, int row)
{
    devtools::evaluate("document.getElementById('tessavorPass4').scrollIntoView({block: 'nearest'})");
    const Json r = devtools::evaluate("(() => { const b = document.getElementById('tessavorPass4').getBoundingClientRect();"
                                      " return [b.left, b.top, b.width]; })()");
    History h;
    if (!r.is_array())
        return h;
    // The browser hands the page whole CSS pixels: the first whole one in
    // the pixel's box.
    const double scale = r[2].get<double>() / 800;
    const double x = std::ceil(r[0].get<double>() + column * scale), y = std::ceil(r[1].get<double>() + row * scale);
    devtools::evaluate("document.getElementById('tessavorHistorySum').textContent = ''");
    devtools::mouse("mouseMoved", x, y, devtools::Button::none, 0);
    devtools::mouse("mousePressed", x, y, left, 1);
    devtools::mouse("mouseReleased", x, y, left, 0);
    if (!devtools::waitFor("document.getElementById('tessavorHistorySum').textContent !== ''", 60))
        return h;
    h.summary = devtools::evaluate("document.getElementById('tessavorHistorySum').textContent").get<std::string>();
    const Json lines = devtools::evaluate("Array.from(document.querySelectorAll('#tessavorHistoryLines li'), l => l.textContent)");
    for (const Json& l : lines) {
        const std::string line = l.get<std::string>();
        h.lines.push_back(line);
        const char who = line.rfind("the floor, marking", 0) == 0 ? 'M'
                         : line.rfind("the mirrored cube", 0) == 0 ? 'I'
                         : line.rfind("the real cube", 0) == 0     ? 'C'
                         : line.rfind("the floor", 0) == 0         ? 'F'
                                                                   : '?';
        const char fate = line.find("cut by clip plane 0") != std::string::npos       ? 'c'
                          : line.find("culled") != std::string::npos                  ? 'k'
                          : line.find("failed the stencil test") != std::string::npos ? 's'
                          : line.find("failed the depth test") != std::string::npos   ? 'd'
                          : line.find("passed") != std::string::npos                  ? 'p'
                                                                                      : '?';
        h.tokens += std::string(1, who) + fate;
    }
    std::sscanf(h.summary.c_str() + std::min(h.summary.size(), h.summary.rfind("Final colour (")),
                "Final colour (%d, %d, %d)", &h.final[0], &h.final[1], &h.final[2]);
    return h;
}

struct Region {
    const char* name;
    std::function<bool(const Sample&)> inside;
    const char* fates;     // the tokens the model expects, as a regular expression
    const char* summary;   // what the summary must say
    bool black = false;    // the final colour black, where the model's frame has a step the page leaves out
};

// Up to `count` settled pixels of `region`, spread over it.
std::vector<std::pair<int, int>> pixelsIn(const Scene& scene, const Region& region, int count)
{
    const picture::Model model(scene);
    std::vector<std::pair<int, int>> all;
    for (int row = 6; row < 600; row += 6)
        for (int column = 6; column < 800; column += 6) {
            const Sample s = model.at(column, row);
            if (!s.tie && model.settled(column, row, 3) && region.inside(s))
                all.push_back({column, row});
        }
    std::vector<std::pair<int, int>> picked;
    for (int k = 0; k < count && !all.empty(); k++)
        picked.push_back(all[all.size() * size_t(2 * k + 1) / size_t(2 * count)]);
    return picked;
}

void expectHistories(const Scene& scene, const std::vector<Region>& regions)
{
    const picture::Shot finished = web::figure("tessavorPass4");
    ASSERT_EQ(finished.width, 800) << "expected the finished picture at the canvas's size";
    const picture::Model model(scene);
    for (const Region& region : regions) {
        const auto pixels = pixelsIn(scene, region, 3);
        EXPECT_FALSE(pixels.empty()) << "the model has no settled pixel of " << region.name << " at " << picture::describe(scene);
        for (const auto& [column, row] : pixels) {
            const History h = historyAt(column, row);
            std::string lines;
            for (const std::string& l : h.lines)
                lines += "\n  " + l;
            const std::string where = std::string(region.name) + " at " + std::to_string(column) + ", " +
                                      std::to_string(row) + ": " + h.summary + lines;
            EXPECT_TRUE(std::regex_match(h.tokens, std::regex(region.fates)))
                << where << "\nexpected fates " << region.fates << ", got " << h.tokens;
            EXPECT_NE(h.summary.find(region.summary), std::string::npos) << where << "\nexpected it to say " << region.summary;
            const unsigned char* shown = finished.at(column, row);
            for (int c = 0; c < 3; c++)
                EXPECT_NEAR(h.final[c], shown[c], 1) << where << "\nchannel " << c << " of the finished picture";
            const unsigned char final[3] = {(unsigned char)h.final[0], (unsigned char)h.final[1], (unsigned char)h.final[2]};
            if (region.black)
                EXPECT_TRUE(final[0] <= 12 && final[1] <= 12 && final[2] <= 12) << where << "\nexpected black";
            else
                EXPECT_TRUE(picture::shows(final, model.at(column, row).colour))
                    << where << "\nexpected " << picture::describe(model.at(column, row).colour);
        }
    }
}

bool image(const Sample& s) { return s.seen == Seen::Mirror; }

bool noImage(const Sample& s) { return !s.mirrorBelowFloor && !s.mirrorAboveFloor; }

TEST(PageHistory, EachRegionsPixelsHaveTheFragmentsAndFatesTheModelSays)
{
    const struct {
        Reach reach;
        std::vector<Region> regions;
    } states[] = {
        {{"the first frame"},
         {{"the image inside the mark", image, "Mp(I[pd])*Ip(I[pd])*Fp",
           "Drawn by the mirrored cube in pass 2, then tinted by the floor at 30 % in pass 4"},
          {"past the floor's edge", [](const Sample& s) { return s.seen == Seen::Black && s.mirrorBelowFloor; }, "(Is)+",
           "Nothing drew here: the background, as cleared; the mirrored cube in pass 2 failed the stencil test"},
          {"the real cube in front of the floor", [](const Sample& s) { return s.seen == Seen::Cube && s.cellI >= 0; },
           "Mp(I[pd])*(C[pd])*Cp(C[pd])*Fd", "Drawn by the real cube in pass 3"},
          {"background under the floor", [](const Sample& s) { return s.seen == Seen::Floor && noImage(s); }, "MpFp",
           "The background, tinted by the floor at 30 % in pass 4"}}},
        {{"the cube sunk under the floor", "", true},
         {{"the image above the floor",
           [](const Sample& s) { return s.seen == Seen::Floor && s.mirrorAboveFloor && !s.mirrorBelowFloor; },
           "Mp(Ic)+Fp", "The background, tinted by the floor at 30 % in pass 4"}}},
        {{"the floor seen from below", "", false, true},
         {{"the floor seen from below", [](const Sample& s) { return s.seen == Seen::Floor && noImage(s); }, "MkFp",
           "The background, tinted by the floor at 30 % in pass 4"}}},
        // The marking floor writes its depth: the image fails against it,
        // and the floor fails GL_LESS at its own depth.
        {{"the depth test kept on while marking", "depth-off"},
         {{"the image inside the mark", image, "Mp(Id)+Fd",
           "Nothing drew here: the background, as cleared; the mirrored cube in pass 2 failed the depth test", true},
          {"the real cube in front of the floor", [](const Sample& s) { return s.seen == Seen::Cube && s.cellI >= 0; },
           "Mp(I[d])*(C[pd])*Cp(C[pd])*Fd", "Drawn by the real cube in pass 3"}}},
    };
    for (const auto& state : states) {
        SCOPED_TRACE(state.reach.what);
        const web::Session session;
        Scene scene;
        ASSERT_EQ(freezeAt(state.reach, scene), "");
        expectHistories(scene, state.regions);
    }
}

// The Polish count of fragments by the rules of Polish: one, two to four
// (but not twelve to fourteen), and the rest.
std::string polishFragments(int n)
{
    const bool few = n % 10 >= 2 && n % 10 <= 4 && !(n % 100 >= 12 && n % 100 <= 14);
    const std::string count = std::to_string(n);
    return n == 1 ? "padł 1 fragment " : few ? "padły " + count + " fragmenty " : "padło " + count + " fragmentów ";
}

struct Said {
    std::string summary, depth, stencil;
    std::vector<std::string> lines;
    bool operator==(const Said& o) const
    {
        return summary == o.summary && depth == o.depth && stencil == o.stencil && lines == o.lines;
    }
};

// What the history and the pictures' captions say now, once the page is in
// `language`.
Said saidIn(const std::string& language)
{
    EXPECT_TRUE(devtools::waitFor("document.documentElement.lang === '" + language + "'", 120)) << "expected the page in " << language;
    const Json lines = devtools::evaluate("Array.from(document.querySelectorAll('#tessavorHistoryLines li'), l => l.textContent)");
    Said s;
    s.summary = devtools::evaluate("document.getElementById('tessavorHistorySum').textContent").get<std::string>();
    s.depth = devtools::evaluate("document.getElementById('tessavorDepth4Caption').textContent").get<std::string>();
    s.stencil = devtools::evaluate("document.getElementById('tessavorStencil1Caption').textContent").get<std::string>();
    for (const Json& l : lines)
        s.lines.push_back(l.get<std::string>());
    return s;
}

std::string joined(const Said& s)
{
    std::string all = s.summary + "\n  " + s.depth + "\n  " + s.stencil;
    for (const std::string& l : s.lines)
        all += "\n  " + l;
    return all;
}

// The language switched while a pixel's history is shown: the history, its
// lines and the pictures' captions are written again in Polish, each
// pixel's count of fragments in its Polish form, and back in English just
// as they were; so are the program lines under the listed calls.
TEST(PageHistory, ItIsSaidInPolishAndInEnglishAgainAsTheLanguageChanges)
{
    const web::Session session;
    Scene scene;
    ASSERT_EQ(freezeAt(Reach{"the first frame"}, scene), "");
    ASSERT_TRUE(devtools::waitFor("document.getElementById('tessavorDepth4Caption').textContent !== ''", 60));
    const auto inImage = pixelsIn(scene, {"the image", image, "", ""}, 1);
    ASSERT_EQ(inImage.size(), 1u);
    const auto [column, row] = inImage[0];
    ASSERT_NE(historyAt(column, row).summary, "");
    const Said english = saidIn("en");

    ASSERT_TRUE(web::click("#language"));
    ASSERT_TRUE(devtools::waitFor("document.getElementById('tessavorHistorySum').textContent.startsWith('Piksel ')", 120))
        << "expected the history written again in Polish: " << joined(saidIn("pl"));
    const Said polish = saidIn("pl");
    const std::string where = "pixel " + std::to_string(column) + ", " + std::to_string(row) + ":\n  " + joined(polish);
    EXPECT_EQ(polish.summary.rfind("Piksel " + std::to_string(column) + ", " + std::to_string(row) +
                                   ": Rysuje tu odbity sześcian w przebiegu 2, potem zabarwia go podłoga przy alfie 30 % w przebiegu 4."
                                   " Kolor końcowy (", 0), 0u)
        << where;
    EXPECT_NE(polish.summary.find("Na ten piksel " + polishFragments(int(polish.lines.size())) + "klatki"), std::string::npos) << where;
    ASSERT_EQ(polish.lines.size(), english.lines.size()) << where;
    EXPECT_EQ(polish.lines.front().rfind("podłoga zaznaczająca w przebiegu 1 (", 0), 0u) << where;
    EXPECT_EQ(polish.lines.back().rfind("podłoga w przebiegu 4 (", 0), 0u) << where;
    EXPECT_NE(polish.lines.back().find("fragment przeszedł test głębi"), std::string::npos) << where;
    EXPECT_EQ(polish.depth.rfind("Głębia po przebiegu 4: od bieli najbliżej, ", 0), 0u) << where;
    EXPECT_EQ(polish.stencil.rfind("Wartości szablonu po przebiegu 1: 1 (na bursztynowo, zaznaczone) na ", 0), 0u) << where;
    // The call list's program lines and the source view's button, beside it.
    const std::string source = "document.getElementById('tessavorShowSource').textContent";
    const std::string place = "document.querySelector('#tessavorCalls .place .where').textContent";
    EXPECT_TRUE(devtools::waitFor(source + ".startsWith('Pokaż w źródle programu ') && " + place + ".includes(', wiersz ')", 60))
        << devtools::evaluate("[" + source + ", " + place + "]").dump();

    // Pixels with other counts, asked in Polish: two fragments under the
    // floor beside the image, four on the real cube over the floor.
    const Region others[] = {{"background under the floor", [](const Sample& s) { return s.seen == Seen::Floor && noImage(s); }, "", ""},
                             {"the real cube in front of the floor",
                              [](const Sample& s) { return s.seen == Seen::Cube && s.cellI >= 0; }, "", ""}};
    for (const Region& region : others)
        for (const auto& [c, r] : pixelsIn(scene, region, 2)) {
            const History h = historyAt(c, r);
            EXPECT_NE(h.summary.find("Na ten piksel " + polishFragments(int(h.lines.size())) + "klatki"), std::string::npos)
                << region.name << " at " << c << ", " << r << ": " << h.summary;
        }

    ASSERT_NE(historyAt(column, row).summary, "");
    ASSERT_TRUE(web::click("#language"));
    ASSERT_TRUE(devtools::waitFor("document.getElementById('tessavorHistorySum').textContent.startsWith('Pixel ')", 120));
    const Said again = saidIn("en");
    EXPECT_TRUE(again == english) << "expected English as before:\n  " << joined(english) << "\nnow:\n  " << joined(again);
    EXPECT_TRUE(devtools::waitFor(source + ".startsWith('Show ') && " + place + ".includes(' line ')", 60))
        << devtools::evaluate("[" + source + ", " + place + "]").dump();
}

// One of the inspector's 2D pictures, one pixel a device pixel.
picture::Shot canvasPicture(const std::string& id)
{
    const Json url = devtools::evaluate("document.getElementById('" + id + "').toDataURL('image/png')");
    if (!url.is_string())
        return {};
    const std::string text = url.get<std::string>();
    return devtools::pngPicture(devtools::base64(text.substr(text.find(',') + 1)));
}

std::string captionOf(const std::string& id)
{
    return devtools::evaluate("document.getElementById('" + id + "Caption').textContent").get<std::string>();
}

// The window depth of what the model's scene puts nearest at pixel (column,
// row) once the floor is drawn with its depth, the real cube or the floor;
// 1 where neither is.
double nearestDepth(const Scene& scene, int column, int row)
{
    const scene::Ray ray = scene::sceneRay(scene.view, column, scene.view.height - 1 - row);
    const scene::Vec3 o = ray.origin, d = ray.direction;
    double nearest = 1;
    const auto at = [&](double t) {
        const scene::Pixel p = scene::project(scene.view, {o.x + t * d.x, o.y + t * d.y, o.z + t * d.z});
        nearest = std::min(nearest, p.depth);
    };
    const double tFloor = -o.y / d.y;
    const double fx = o.x + tFloor * d.x, fz = o.z + tFloor * d.z;
    if (tFloor > 0 && std::fabs(fx) < 2 && std::fabs(fz) < 2)
        at(tFloor);
    // The cube in its own space, turned as the program turns it.
    const scene::Mat4 toCube = scene::rotate(-90, 0, 1, 1) * scene::translate(-scene.cubeX, -scene.cubeY, 0);
    const scene::Vec3 co = scene::transform(toCube, o), cd1 = scene::transform(toCube, {o.x + d.x, o.y + d.y, o.z + d.z});
    const double cd[3] = {cd1.x - co.x, cd1.y - co.y, cd1.z - co.z}, c0[3] = {co.x, co.y, co.z};
    double tIn = -1e30, tOut = 1e30;
    for (int k = 0; k < 3; k++) {
        if (std::fabs(cd[k]) < 1e-12) {
            if (std::fabs(c0[k]) > 0.5)
                return nearest;
            continue;
        }
        const double a = (-0.5 - c0[k]) / cd[k], b = (0.5 - c0[k]) / cd[k];
        tIn = std::max(tIn, std::min(a, b));
        tOut = std::min(tOut, std::max(a, b));
    }
    if (tIn < tOut && tIn > 0)
        at(tIn);
    return nearest;
}

TEST(PageHistory, TheDepthPictureIsInTheModelsOrderAndTheStencilsIsItsMark)
{
    for (const char* without : {"", "depth-off"}) {
        SCOPED_TRACE(*without ? "the depth test kept on while marking" : "the program's frame");
        const web::Session session;
        Scene scene;
        Reach reach{"", without};
        ASSERT_EQ(freezeAt(reach, scene), "");
        ASSERT_TRUE(devtools::waitFor("document.getElementById('tessavorDepth4Caption').textContent !== ''", 60));
        const picture::Model model(scene);
        const picture::Shot depth = canvasPicture("tessavorDepth4"), marking = canvasPicture("tessavorDepth1");
        const picture::Shot stencil = canvasPicture("tessavorStencil1");
        ASSERT_EQ(depth.width, 800);
        ASSERT_EQ(marking.width, 800);
        ASSERT_EQ(stencil.width, 800);
        struct Point {
            int column, row;
            double depth;
            int shown;
        };
        std::vector<Point> points;
        int markWrong = 0, markChecked = 0, markingWrong = 0;
        for (int row = 4; row < 600; row += 8)
            for (int column = 4; column < 800; column += 8) {
                if (!model.settled(column, row, 3) || model.at(column, row).tie)
                    continue;
                const Sample s = model.at(column, row);
                const double d = nearestDepth(scene, column, row);
                const int shown = depth.at(column, row)[0];
                if (d >= 1) {
                    EXPECT_EQ(shown, 0) << "expected black, as cleared, at " << column << ", " << row;
                } else {
                    EXPECT_GT(shown, 0) << "expected a depth at " << column << ", " << row;
                    points.push_back({column, row, d, shown});
                }
                // The mark is the floor's upper side, seen from above; with the
                // depth test on while marking, so is the depth the marking
                // floor writes.
                const bool floor = s.cellI >= 0;
                const unsigned char* m = stencil.at(column, row);
                markChecked++;
                markWrong += floor ? !(m[0] == 240 && m[1] == 176 && m[2] == 48) : !(m[0] == 28 && m[1] == 40 && m[2] == 72);
                markingWrong += (marking.at(column, row)[0] > 0) != (floor && *without);
            }
        EXPECT_EQ(markWrong, 0) << "of " << markChecked << " pixels of the stencil's picture after pass 1";
        EXPECT_EQ(markingWrong, 0) << "pixels of the depth after pass 1 not as the marking floor writes it";
        // Near bright, far dark: of every two pixels apart by a tenth of the
        // depths shown, the nearer is the brighter; the cube among them is
        // nearer than the floor where the model says so.
        ASSERT_GT(points.size(), 100u);
        double lo = 1, hi = 0;
        for (const Point& p : points) {
            lo = std::min(lo, p.depth);
            hi = std::max(hi, p.depth);
        }
        int pairs = 0, wrong = 0;
        for (size_t a = 0; a < points.size(); a += 3)
            for (size_t b = 0; b < points.size(); b += 7)
                if (points[a].depth + 0.1 * (hi - lo) < points[b].depth) {
                    pairs++;
                    if (points[a].shown <= points[b].shown && wrong++ < 5)
                        ADD_FAILURE() << "at " << points[a].column << ", " << points[a].row << " the model's depth "
                                      << points[a].depth << " shows " << points[a].shown << ", at " << points[b].column
                                      << ", " << points[b].row << " " << points[b].depth << " shows " << points[b].shown;
                }
        EXPECT_GT(pairs, 1000);
        const std::string caption = captionOf("tessavorDepth4");
        double nearShown = 0, farShown = 0;
        ASSERT_EQ(std::sscanf(caption.c_str(), "Depth after pass 4: white nearest, %lf, to dark grey farthest, %lf", &nearShown,
                              &farShown), 2)
            << caption;
        EXPECT_NEAR(nearShown, lo, 0.002) << caption;
        EXPECT_NEAR(farShown, hi, 0.002) << caption;
        if (!*without) {
            EXPECT_EQ(captionOf("tessavorDepth1"), "Depth after pass 1: all 1, as cleared (black): nothing has written depth.");
        }
        EXPECT_NE(captionOf("tessavorStencil1").find("1 (amber, marked) on "), std::string::npos);
    }
}

// The finished frame's picture takes the focus by Tab once a frame is
// frozen; the arrow keys move its cursor a pixel, with Shift ten, and say
// what lies under it at the frame's end; Enter lists its history. None
// of the keys reaches the program, whose cube stays where it was.
TEST(PageHistory, TheKeyboardsCursorSaysWhatItIsOverAndEnterListsItsHistory)
{
    const web::Session session;
    Scene scene;
    ASSERT_EQ(freezeAt(Reach{"the first frame"}, scene), "");
    web::watchAccessibility();
    // Tab from what takes the focus last before it, the picture before it
    // or a glossary link in that picture's caption, as a keyboard user moves.
    devtools::evaluate("document.getElementById('tessavorPass3').tabIndex = 0; var before = document.getElementById('tessavorPass3')"
                       ".parentNode.querySelectorAll('a[href], [tabindex]'); before[before.length - 1].focus()");
    ASSERT_TRUE(devtools::key("Tab", 9));
    devtools::evaluate("document.getElementById('tessavorPass3').removeAttribute('tabindex')");
    ASSERT_EQ(devtools::evaluate("document.activeElement.id"), "tessavorPass4") << "expected the finished frame's picture focused by Tab";
    const picture::Shot finished = web::figure("tessavorPass4");
    const picture::Model model(scene);
    const struct {
        const char* key;
        int code, modifiers, column, row;
    } moves[] = {{"ArrowRight", 0x27, 0, 401, 300}, {"ArrowRight", 0x27, 0, 402, 300}, {"ArrowDown", 0x28, 0, 402, 301},
                 {"ArrowLeft", 0x25, 8, 392, 301},  {"ArrowUp", 0x26, 8, 392, 291}};
    for (const auto& m : moves) {
        const std::string what = std::string(m.key) + (m.modifiers ? " with Shift" : "");
        ASSERT_TRUE(devtools::key(m.key, m.code, m.modifiers)) << what;
        const std::string at = "Pixel " + std::to_string(m.column) + ", " + std::to_string(m.row) + ": colour (";
        ASSERT_TRUE(devtools::waitFor("document.getElementById('tessavorCursorSaid').textContent.startsWith('" + at + "')", 30))
            << what << ": " << devtools::evaluate("document.getElementById('tessavorCursorSaid').textContent").dump() << [] {
                   std::string all;
                   for (const std::string& p : devtools::problems())
                       all += "\n" + p;
                   return all;
               }();
        const std::string said = devtools::evaluate("document.getElementById('tessavorCursorSaid').textContent");
        int rgb[3] = {-1, -1, -1}, stencil = -1;
        double depth = -1;
        ASSERT_EQ(std::sscanf(said.c_str() + at.size() - 1, "(%d, %d, %d), depth %lf, stencil %d", &rgb[0], &rgb[1], &rgb[2],
                              &depth, &stencil), 5)
            << said;
        for (int c = 0; c < 3; c++)
            EXPECT_NEAR(rgb[c], finished.at(m.column, m.row)[c], 1) << what << ": " << said;
        EXPECT_NEAR(depth, nearestDepth(scene, m.column, m.row), 0.002) << what << ": " << said;
        EXPECT_EQ(stencil, model.at(m.column, m.row).cellI >= 0 ? 1 : 0) << what << ": " << said;
        const Json mark = devtools::evaluate("(() => { const m = document.querySelector('#tessavorPass4 .pixelMark');"
                                             " return [m.hidden, parseFloat(m.style.left), parseFloat(m.style.top)]; })()");
        EXPECT_EQ(mark[0], false) << what << ": the mark over the picture";
        EXPECT_NEAR(mark[1].get<double>(), (m.column + 0.5) / 8, 1e-3) << what << ": the mark's place across, in %";
        EXPECT_NEAR(mark[2].get<double>(), (m.row + 0.5) / 6, 1e-3) << what << ": its place down, in %";
    }
    EXPECT_EQ(spoken("tessavorCursorSaid")[0], "status") << "expected the cursor said politely";
    ASSERT_TRUE(devtools::key("Enter", 13));
    ASSERT_TRUE(devtools::waitFor("document.getElementById('tessavorHistorySum').textContent.startsWith('Pixel 392, 291: ')", 30))
        << devtools::evaluate("document.getElementById('tessavorHistorySum').textContent").dump();
    EXPECT_EQ(spoken("tessavorHistorySum")[0], "status");
    EXPECT_GT(devtools::evaluate("document.querySelectorAll('#tessavorHistoryLines li').length").get<int>(), 0);
    const Json named = spoken("tessavorDepth4");
    EXPECT_EQ(named[0], "image");
    EXPECT_NE(named[1].get<std::string>().find("Depth after pass 4: white nearest"), std::string::npos) << named.dump();

    // The program had none of the keys: its next frame, a Step on, has the
    // cube where it was.
    const int before = devtools::framesDrawn();
    ASSERT_TRUE(web::click("#step") && devtools::waitForFrames(before + 1, 120));
    scene.view.angleY += 0.5;
    devtools::evaluate("window.scrollTo(0, 0)");
    const picture::Shot shot = web::shot();
    Scene moved = scene;
    moved.cubeX += 0.1;  // where the program would have put it, given the arrow keys
    const double unmoved = picture::matching(shot, scene);
    EXPECT_GT(unmoved, 0.97) << "expected the cube unmoved at " << picture::describe(scene);
    EXPECT_GT(unmoved, picture::matching(shot, moved)) << "expected the cube unmoved at " << picture::describe(scene);
}

// The tools are loaded as a frame is first frozen: until they are in, one
// line says so and then goes; served without either of their files, that
// line says they could not be loaded, no picture of theirs is drawn, and
// the rest of the inspector works on.
TEST(PageHistory, ItsToolsAreSaidLoadingThenGoneOrSaidMissing)
{
    const char* line = "document.getElementById('tessavorToolsSaid')";
    {
        SCOPED_TRACE("the whole page");
        const web::Session session;
        Scene scene;
        ASSERT_EQ(freezeAt(Reach{"the first frame"}, scene), "");
        ASSERT_TRUE(devtools::waitFor(std::string(line) + " !== null", 60)) << "expected the tools' line";
        EXPECT_TRUE(devtools::waitFor("document.getElementById('tessavorDepth4Caption').textContent !== ''", 60))
            << "expected the depth picture of pass 4 once the tools are in";
        EXPECT_EQ(devtools::evaluate(std::string(line) + ".hidden"), true)
            << "expected the tools' line gone once they are in, and it says "
            << devtools::evaluate(std::string(line) + ".textContent").dump();
    }
    for (const char* missing : {"tessavor_tools.wasm", "tessavor_tools.js"}) {
        SCOPED_TRACE(std::string("served without ") + missing);
        const web::PageWithout page{missing};
        ASSERT_FALSE(page.folder.empty()) << "expected a copy of the page";
        web::Visit visit = tall();
        visit.folder = page.folder;
        const web::Session session;
        ASSERT_EQ(web::openWith(visit, web::reducedMotion()), "");
        ASSERT_EQ(web::freezeAFrame(), "");
        EXPECT_TRUE(devtools::waitFor(std::string(line) + " !== null && " + line +
                                          ".textContent.includes('could not be loaded (" + missing + ")')", 60))
            << "expected the tools said missing, and the line says "
            << devtools::evaluate(std::string(line) + " && " + line + ".textContent").dump();
        EXPECT_EQ(devtools::evaluate(std::string(line) + ".hidden"), false);
        EXPECT_EQ(devtools::evaluate("document.getElementById('tessavorDepth4Caption').textContent"), "")
            << "expected no depth picture without the tools";
        ASSERT_TRUE(devtools::evaluate("document.getElementById('tessavorCalls').focus(), true") == true);
        ASSERT_TRUE(devtools::key("ArrowDown", 0x28) && devtools::key("Enter", 0x0D));
        EXPECT_TRUE(devtools::waitFor("tessavorPanel.chosen() === 1", 30)) << "expected the list to work on";
        EXPECT_NE(devtools::evaluate("document.getElementById('tessavorAfterState').textContent"), "")
            << "expected the state after the chosen call";
    }
}

}  // namespace

// A frozen frame's pixel history and its depth and stencil pictures in
// Chromium, judged against the tests' own model of the scene, never the
// program: pixels chosen in named regions of the model, each with the
// fragments the model says must land there and the fate of each, and the
// final colour the finished picture shows; the depth picture's order
// against the model's depths, the stencil's values against its mark; and
// the keyboard's cursor on the finished frame with what it announces.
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

}  // namespace

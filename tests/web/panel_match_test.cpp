// The page's "How it is made" panel against what tools/passes makes of the
// desktop build: its four pictures of the README's three states against the
// committed docs/passes pictures, and the inspector's list of a frame
// against the same frame in the desktop build's apitrace.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "page.h"

namespace {

using devtools::Json;
using devtools::left;

// Shown as large as the canvas, the panel draws its pictures at the
// canvas's size; the page is tall enough that nothing scrolls.
bool openPanel()
{
    if (!devtools::setViewport(1000, 1600) || !devtools::waitForFrames(1, 60))
        return false;
    devtools::evaluate("(() => { const s = document.createElement('style');"
                       " s.textContent = '#tessavorHow .passes, #tessavorHow .after { grid-template-columns: auto; }"
                       " #tessavorHow figure { width: ' + document.getElementById('tessavor').getBoundingClientRect().width + 'px; }';"
                       " document.head.appendChild(s); document.getElementById('tessavorHow').open = true; })()");
    return devtools::waitFor("document.getElementById('tessavorPass4').width === "
                             "document.getElementById('tessavor').width",
                             30);
}

// The panel draws its four pictures in pass order, each frame, with
// putImageData from images it reuses; while __keep is set the last frames'
// four are kept here, so that the one frame at a turn can be picked after
// the spin has passed it. Thirty frames are 15 degrees of spin.
const char* keepPictures = R"((() => {
  const ids = ['tessavorPass1', 'tessavorPass2', 'tessavorPass3', 'tessavorPass4'];
  const put = CanvasRenderingContext2D.prototype.putImageData;
  let frame = null;
  window.__kept = [];
  window.__keep = false;
  CanvasRenderingContext2D.prototype.putImageData = function (image) {
    put.apply(this, arguments);
    const k = ids.indexOf(this.canvas.id);
    if (k < 0 || !__keep)
      return;
    if (k === 0)
      frame = [];
    if (!frame)
      return;
    frame[k] = new ImageData(new Uint8ClampedArray(image.data), image.width, image.height);
    if (k === 3) {
      __kept.push(frame);
      if (__kept.length > 30)
        __kept.shift();
      frame = null;
    }
  };
  window.__keptPng = (i, k) => {
    const image = __kept[i < 0 ? __kept.length + i : i][k], c = document.createElement('canvas');
    c.width = image.width;
    c.height = image.height;
    c.getContext('2d').putImageData(image, 0, 0);
    return c.toDataURL('image/png');
  };
  return true;
})())";

picture::Shot kept(int frame, int pass)
{
    const Json url = devtools::evaluate("__keptPng(" + std::to_string(frame) + ", " + std::to_string(pass) + ")");
    if (!url.is_string())
        return {};
    const std::string text = url.get<std::string>();
    return devtools::pngPicture(devtools::base64(text.substr(text.find(',') + 1)));
}

int keptFrames()
{
    const Json n = devtools::evaluate("__kept.length");
    return n.is_number() ? n.get<int>() : 0;
}

// The turn, on the spin's 0.5 degree grid, that a finished frame shows,
// searched within 40 degrees of `near`; NAN when it fits none.
double turnOf(const picture::Shot& shot, picture::Scene s, double near)
{
    if (shot.empty())
        return NAN;
    const picture::Fit fit = picture::fitSpin(shot, s, near - 20, 40);
    return fit.verdict.agreement() >= 0.99 ? std::round(fit.angleY * 2) / 2 : NAN;
}

// A left drag sideways on the canvas by whole degrees, 5 pixels each, at
// most 150.
void turnBy(int degrees)
{
    const int from = degrees < 0 ? 775 : 25;
    ASSERT_TRUE(web::move(from, 300, 0));
    ASSERT_TRUE(web::press(from, 300, left, left));
    ASSERT_TRUE(web::move(from + 5 * degrees, 300, left));
    ASSERT_TRUE(web::release(from + 5 * degrees, 300, left, 0));
}

// Drives the spin with drags until the panel's pictures of a frame at the
// scene's turn are kept; that frame's index among the kept ones.
int catchTurn(const picture::Scene& s)
{
    const double target = s.view.angleY;
    for (int attempt = 0; attempt < 6; attempt++) {
        if (!web::waitFrames(2))
            return -1;
        const picture::Fit fit = picture::fitSpin(web::shot(), s);
        const double seen = std::round(fit.angleY * 2) / 2;
        // Well behind the target, and at most 150 degrees a drag: the spin
        // then comes up to it within the kept frames' reach, checked below.
        int behind = int(std::floor(picture::turn(seen, target))) - 10 - 2 * attempt;
        while (behind < -150 || behind > 150) {
            const int part = behind < 0 ? -150 : 150;
            turnBy(part);
            behind -= part;
        }
        turnBy(behind);
        devtools::evaluate("__kept.length = 0; __keep = true");
        // Until a kept frame is past the target; then look back for it.
        for (int waits = 0; waits < 200; waits++) {
            if (!web::waitFrames(3))
                return -1;
            if (keptFrames() == 0)
                continue;
            const double last = turnOf(kept(-1, 3), s, target);
            if (std::isnan(last) || picture::turn(target, last) < 0)
                continue;
            devtools::evaluate("__keep = false");
            for (int i = keptFrames() - 1; i >= 0; i--) {
                const double t = turnOf(kept(i, 3), s, target);
                if (t == std::fmod(target, 360))
                    return i;
                if (!std::isnan(t) && picture::turn(target, t) < 0)
                    break;
            }
            break;
        }
        std::printf("the turn of %.1f was not kept, again\n", target);
    }
    return -1;
}

picture::Shot committed(const std::string& name)
{
    std::ifstream in(std::string(TESSAVOR_SOURCE_DIR) + "/docs/passes/" + name, std::ios::binary);
    return devtools::pngPicture(std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {}));
}

struct Difference {
    int total = 0, awayFromEdges = 0;
};

// Judged as the page is against the desktop: pixels whose colours differ
// by more than the tolerance in a channel, and those the model says lie
// away from every edge. The first passes show edges that the real cube
// covers in the finished frame, the floor's among them: those of the floor
// alone count as edges too, the cube lifted out of sight.
Difference compare(const picture::Shot& a, const picture::Shot& b, const picture::Scene& s)
{
    const picture::Model model(s);
    picture::Scene bare = s;
    bare.cubeY = 100;
    const picture::Model floor(bare);
    Difference d;
    for (int row = 0; row < a.height; row++)
        for (int column = 0; column < a.width; column++) {
            const unsigned char *p = a.at(column, row), *q = b.at(column, row);
            if (std::abs(p[0] - q[0]) <= picture::defaultTolerance && std::abs(p[1] - q[1]) <= picture::defaultTolerance &&
                std::abs(p[2] - q[2]) <= picture::defaultTolerance)
                continue;
            d.total++;
            d.awayFromEdges += model.settled(column, row) && floor.settled(column, row) ? 1 : 0;
        }
    return d;
}

struct State {
    const char* name;
    double angleY;
    int downSteps;
};

TEST(PagePanelAndDocs, ThePassPicturesOfTheThreeStatesMatchTheCommittedOnesExceptOnEdges)
{
    const web::Session session;
    ASSERT_EQ(web::open(), "");
    ASSERT_TRUE(openPanel()) << "expected the panel open, its pictures at the canvas's size";
    ASSERT_EQ(devtools::evaluate(keepPictures), true);
    const char* const passes[] = {"stencil", "reflection", "cube", "floor"};
    for (const State& state : {State{"initial", 30, 0}, State{"below", 180, 0}, State{"lowered", 30, 1}}) {
        SCOPED_TRACE(state.name);
        picture::Scene s;
        s.view.angleY = state.angleY;
        if (state.downSteps) {
            ASSERT_TRUE(devtools::key("ArrowDown", 0x28));
            s.cubeY = 0.8;
        }
        const int frame = catchTurn(s);
        ASSERT_GE(frame, 0) << "expected a frame of the panel at a turn of " << state.angleY;
        for (int k = 0; k < 4; k++) {
            const std::string name = std::string(state.name) + "-" + std::to_string(k + 1) + "-" + passes[k];
            const picture::Shot page = kept(frame, k), docs = committed(name + ".png");
            ASSERT_FALSE(docs.empty()) << name;
            ASSERT_EQ(page.width, docs.width) << name;
            ASSERT_EQ(page.height, docs.height) << name;
            const Difference d = compare(page, docs, s);
            std::printf("%s: %d of %d pixels differ, %d away from edges\n", name.c_str(), d.total,
                        page.width * page.height, d.awayFromEdges);
            // The same stray pixels the page against the desktop allows;
            // half a degree of spin off differs in thousands.
            EXPECT_LE(d.awayFromEdges, 4) << name;
            EXPECT_LE(d.total, page.width * page.height / 2000) << name;
            if (d.awayFromEdges > 4 || d.total > page.width * page.height / 2000)
                web::keep(page, "panel-" + name);
        }
    }
    for (const std::string& p : devtools::problems())
        ADD_FAILURE() << "the page reported: " << p;
}

}  // namespace

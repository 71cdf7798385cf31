// The page's "How it is made" panel against what tools/passes makes of the
// desktop build: its four pictures of the README's three states against the
// committed docs/passes pictures, and the inspector's list of a frame
// against the same frame in the desktop build's apitrace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "page.h"
#include "visits.h"

namespace {

using devtools::Json;
using devtools::left;
using web::drawnSince;

// Shown as large as the canvas, the panel draws its pictures at the
// canvas's size; the page is tall enough that nothing scrolls. Paused, so
// that the turn is the drags' and steps' alone, or playing.
bool openPanel(bool paused)
{
    if (!devtools::setViewport(1000, 1600) || !devtools::waitForFrames(1, 60))
        return false;
    // Clicked by the script, so that the canvas keeps the keys.
    if (paused &&
        devtools::evaluate("document.getElementById('play').click(), document.getElementById('play').textContent") != "Play")
        return false;
    return web::openPanelAtCanvasSize().empty();
}

// A committed pass picture's file, as it is.
std::string committedFile(const std::string& name)
{
    std::ifstream in(std::string(TESSAVOR_SOURCE_DIR) + "/docs/passes/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

picture::Shot committed(const std::string& name)
{
    const std::string file = committedFile(name);
    return devtools::pngPicture(std::vector<unsigned char>(file.begin(), file.end()));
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

// Brings the paused scene to the turn of `s`: the spin's turn on its
// half-degree grid, fitted to the canvas, a step for a half degree and
// drags for whole ones. Each drag draws, and the pictures drawn with it
// are of its frame. False when the canvas never fits `s`.
bool toTurn(const picture::Scene& s)
{
    for (int tries = 0; tries < 4; tries++) {
        const picture::Fit fit = picture::fitSpin(web::shot(), s);
        double behind = picture::turn(std::round(fit.angleY * 2) / 2, s.view.angleY);
        if (fit.verdict.agreement() >= 0.99 && behind == 0)
            return true;
        if (behind != std::round(behind) || fit.verdict.agreement() < 0.99) {
            // A step also shows a key's move, which waits for the next frame.
            const int before = devtools::framesDrawn();
            devtools::evaluate("document.getElementById('step').click()");
            if (!drawnSince(before))
                return false;
            continue;
        }
        const int before = devtools::framesDrawn();
        while (behind < -150 || behind > 150) {
            const int part = behind < 0 ? -150 : 150;
            turnBy(part);
            behind -= part;
        }
        turnBy(int(behind));
        if (!drawnSince(before))
            return false;
    }
    return false;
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
    ASSERT_TRUE(openPanel(true)) << "expected the page paused and the panel open, its pictures at the canvas's size";
    const char* const passes[] = {"stencil", "reflection", "cube", "floor"};
    for (const State& state : {State{"initial", 30, 0}, State{"below", 180, 0}, State{"lowered", 30, 1}}) {
        SCOPED_TRACE(state.name);
        picture::Scene s;
        s.view.angleY = state.angleY;
        if (state.downSteps) {
            ASSERT_TRUE(devtools::key("ArrowDown", 0x28));
            s.cubeY = 0.8;
        }
        ASSERT_TRUE(toTurn(s)) << "expected the canvas brought to a turn of " << state.angleY;
        for (int k = 0; k < 4; k++) {
            const std::string name = std::string(state.name) + "-" + std::to_string(k + 1) + "-" + passes[k];
            const picture::Shot page = web::figure("tessavorPass" + std::to_string(k + 1)), docs = committed(name + ".png");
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

// What a command prints on its standard output.
std::string output(const std::string& command)
{
    std::string text;
    if (FILE* f = popen(command.c_str(), "r")) {
        char buffer[65536];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;)
            text.append(buffer, n);
        pclose(f);
    }
    return text;
}

// The desktop build run under apitrace into `state` as tools/passes runs
// it, on a private screen of its own: the calls of the frame it picks, one
// line a call as `apitrace dump` writes them, the frame's swap last.
std::vector<std::string> tracedFrame(const std::string& state)
{
    const std::string source = TESSAVOR_SOURCE_DIR, trace = ::testing::TempDir() + "panel-match-" +
                                                           std::to_string(getpid()) + "-" + state + ".trace";
    const std::string picked = output("XVFB_SCREEN=1024x768x24 " + source + "/scripts/with-xvfb python3 -B " + source +
                                      "/tools/passes/capture.py " TESSAVOR_DESKTOP " " + trace + " " + state);
    const Json frame = Json::parse(picked, nullptr, false);
    if (!frame.is_object())
        return {};
    const int wanted = frame["frame"].get<int>();
    std::istringstream dump(output("apitrace dump --color=never " + trace));
    std::vector<std::string> calls;
    int number = 0;
    const std::regex call(R"(^\d+ (\w+\(.*\))$)");
    std::smatch m;
    for (std::string line; std::getline(dump, line) && number <= wanted;) {
        if (!std::regex_match(line, m, call))
            continue;
        if (number == wanted)
            calls.push_back(m[1]);
        number += line.find("SwapBuffers(") != std::string::npos ? 1 : 0;
    }
    std::remove(trace.c_str());
    std::remove((trace + ".log").c_str());
    return calls;
}

// The trace's calls in the inspector's notation: no argument names, GLU's
// gluLookAt as the two calls it makes (the page has no GLU under it, so its
// line is turned into them), and a run of glBegin … glEnd pairs with nothing
// between them one line with its count.
std::vector<std::string> folded(const std::vector<std::string>& trace)
{
    const std::regex names(R"(\b\w+ = )"), clip("GL_CLIP_DISTANCE([0-9])");
    std::vector<std::string> lines;
    for (size_t i = 0; i < trace.size(); i++) {
        // GL 3's name for the same enum, which apitrace prefers.
        std::string c = std::regex_replace(std::regex_replace(trace[i], names, ""), clip, "GL_CLIP_PLANE$1");
        if (c.find("SwapBuffers(") != std::string::npos)
            c = "SwapBuffers(hDC)";
        if (c.rfind("glBegin(", 0) == 0) {
            int pairs = 0;
            for (; i < trace.size() && trace[i].rfind("glBegin(", 0) == 0; i++, pairs++)
                while (i + 1 < trace.size() && trace[i].rfind("glEnd(", 0) != 0)
                    i++;
            i--;
            c += " … glEnd()" + (pairs > 1 ? " × " + std::to_string(pairs) : std::string());
        }
        lines.push_back(c);
    }
    return lines;
}

// gluLookAt(eye, centre, up) as GLU makes it: its matrix, column by column,
// and the move of the eye to the origin.
std::vector<std::string> lookAtCalls(const std::string& line)
{
    double a[9];
    if (std::sscanf(line.c_str(), "gluLookAt(%lf, %lf, %lf, %lf, %lf, %lf, %lf, %lf, %lf)", &a[0], &a[1], &a[2], &a[3],
                    &a[4], &a[5], &a[6], &a[7], &a[8]) != 9)
        return {line};
    const auto unit = [](double v[3]) {
        const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int k = 0; k < 3; k++)
            v[k] /= n;
    };
    const auto cross = [](const double x[3], const double y[3], double out[3]) {
        out[0] = x[1] * y[2] - x[2] * y[1];
        out[1] = x[2] * y[0] - x[0] * y[2];
        out[2] = x[0] * y[1] - x[1] * y[0];
    };
    double f[3] = {a[3] - a[0], a[4] - a[1], a[5] - a[2]}, s[3], u[3];
    unit(f);
    cross(f, a + 6, s);
    unit(s);
    cross(s, f, u);
    char text[512];
    std::snprintf(text, sizeof text, "glMultMatrixf({%g, %g, %g, 0, %g, %g, %g, 0, %g, %g, %g, 0, 0, 0, 0, 1})", s[0],
                  u[0], -f[0], s[1], u[1], -f[1], s[2], u[2], -f[2]);
    std::vector<std::string> calls = {text};
    std::snprintf(text, sizeof text, "glTranslated(%g, %g, %g)", -a[0], -a[1], -a[2]);
    calls.push_back(text);
    return calls;
}

// A line as words and numbers; the spin's turn, the one argument that
// differs from frame to frame of a state, as the word "turn" once it is
// seen to be on the spin's grid.
// A mask's bits, apitrace writes in an order of its own, come sorted.
std::vector<std::string> tokens(const std::string& line)
{
    static const std::regex token(R"(-?[0-9.]+(?:e[-+]?[0-9]+)?|\w+|[^\s,|])");
    std::vector<std::string> out;
    bool inMask = false;
    size_t maskStart = 0;
    for (auto i = std::sregex_iterator(line.begin(), line.end(), token); i != std::sregex_iterator(); ++i) {
        const bool bit = line.compare(size_t(i->position()) + size_t(i->length()), 3, " | ") == 0;
        if (bit && !inMask)
            inMask = true, maskStart = out.size();
        out.push_back(i->str());
        if (inMask && !bit) {
            std::sort(out.begin() + long(maskStart), out.end());
            inMask = false;
        }
    }
    if (out.size() == 7 && out[0] == "glRotatef" && out[3] == "0" && out[4] == "1" && out[5] == "0") {
        const double turn = std::stod(out[2]);
        if (turn * 2 == std::round(turn * 2))
            out[2] = "turn";
    }
    return out;
}

// Numbers alike to the single precision the calls carry.
bool sameCall(const std::string& page, const std::string& desktop)
{
    const std::vector<std::string> a = tokens(page), b = tokens(desktop);
    if (a.size() != b.size())
        return false;
    for (size_t k = 0; k < a.size(); k++) {
        char* end = nullptr;
        const double x = std::strtod(a[k].c_str(), &end);
        const bool number = *end == 0 && !a[k].empty() && a[k] != "turn";
        if (number ? std::abs(x - std::strtod(b[k].c_str(), nullptr)) > 1e-5 * std::max(1.0, std::abs(x)) : a[k] != b[k])
            return false;
    }
    return true;
}

// The frozen frame's lines, gluLookAt as GLU makes it.
std::vector<std::string> inspectorCalls()
{
    std::vector<std::string> calls;
    for (const std::string& line : web::inspectorLines())
        for (const std::string& call : lookAtCalls(line))
            calls.push_back(call);
    return calls;
}

// The inspector's list of a frame of the state against the desktop's
// frame of it: every call the same, name and arguments, but the turn,
// which the spin moves on between any two frames and is only checked to
// be a turn on the spin's grid (the pictures above are judged at the
// state's own turn). Seen from below differs from as it starts in the turn
// alone, so it is not traced again.
TEST(PagePanelAndDocs, TheInspectorListsTheCallsOfTheDesktopsTracedFrame)
{
    // The desktop build's traces are made meanwhile, each on its own screen.
    std::future<std::vector<std::string>> initial = std::async(std::launch::async, tracedFrame, "initial");
    std::future<std::vector<std::string>> lowered = std::async(std::launch::async, tracedFrame, "lowered");
    const web::Session session;
    ASSERT_EQ(web::open(), "");
    ASSERT_TRUE(openPanel(false));
    for (auto* state : {&initial, &lowered}) {
        const bool down = state == &lowered;
        SCOPED_TRACE(down ? "lowered" : "initial");
        if (down) {
            // A click gives the canvas the keys, the canvas scrolled back
            // into view from the freeze button; the key shows on the next tick.
            devtools::evaluate("window.scrollTo(0, 0)");
            ASSERT_TRUE(web::press(400, 300, left, left) && web::release(400, 300, left, 0));
            ASSERT_TRUE(devtools::key("ArrowDown", 0x28));
            devtools::evaluate("document.getElementById('tessavorFreeze').click()");
            ASSERT_TRUE(web::waitFrames(2));
        }
        devtools::evaluate("document.getElementById('tessavorFreeze').click()");
        ASSERT_TRUE(devtools::waitFor("!document.getElementById('tessavorInspector').hidden", 120));
        const std::vector<std::string> page = inspectorCalls(), desktop = folded(state->get());
        ASSERT_FALSE(desktop.empty()) << "expected the desktop build traced in the state";
        for (size_t i = 0; i < std::max(page.size(), desktop.size()); i++) {
            const std::string p = i < page.size() ? page[i] : "(none)", d = i < desktop.size() ? desktop[i] : "(none)";
            if (!sameCall(p, d)) {
                ADD_FAILURE() << "call " << i << ": the inspector lists " << p << ", the desktop's trace has " << d;
                break;
            }
        }
        EXPECT_EQ(page.size(), desktop.size()) << "expected as many calls listed as traced";
        std::printf("%zu calls listed, %zu traced\n", page.size(), desktop.size());
    }
    for (const std::string& p : devtools::problems())
        ADD_FAILURE() << "the page reported: " << p;
}

}  // namespace

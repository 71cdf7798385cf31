// The panel's parts of a frame against the renderer's own pass comments: a
// frame of the real renderer, made through the subset and kept by the
// panel's tap, each call expected in the pass whose "// Pass N:" comment
// stands above the line of drawReflectedScene that made it, as the source
// reads; what renderFrame makes before that is the set-up, after it what
// follows the passes.
#include "passes.h"
#include "pipeline.h"
#include "record.h"
#include "switches.h"
#include "text.h"

#include "render/geometry.h"
#include "render/renderer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

HDC hDC = nullptr;

// The swap as the browser backend makes it: the tap sees it.
BOOL WINAPI SwapBuffers(HDC)
{
    if (gl11Tap != nullptr)
        gl11Tap(Gl11Call{gl11SwapBuffers, {}, 0});
    return TRUE;
}

namespace {

const char* const partNames[] = {"setup", "stencil", "reflection", "cube", "floor", "after"};

// A call of the frame as the source says it is made: the renderer's line
// that makes it, and the part that line is in.
struct Expected {
    int line;
    std::string statement;
    std::string name;  // the call's
    int part;
};

// The helpers the passes call, each made alone under the tap: the calls it
// makes, whatever the state.
std::vector<Gl11Call> helperCalls(const std::string& name)
{
    void (*const helper)() = name == "drawFloor" ? drawFloor : name == "drawCube" ? drawCube : nullptr;
    if (helper == nullptr)
        return {};
    recordFrames(true);
    helper();
    const std::vector<Gl11Call> calls = recordedFrame.calls;
    recordFrames(false);
    return calls;
}

// The calls renderFrame makes, one for each of its lines that calls GL or
// the window and as many as a helper makes for a helper's line, from the
// text of render/renderer.cpp; `error` says what could not be read.
std::vector<Expected> expectedFrame(std::string& error)
{
    std::ifstream in(std::string(TESSAVOR_SOURCE) + "/render/renderer.cpp");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    const std::regex opens(R"(^void (\w+)\(\)$)"), pass(R"(^\s*// Pass (\d):)"), call(R"(^\s*(\w+)\(.*\);\s*$)");
    // The first line of each function's body.
    auto body = [&](const std::string& name) {
        std::smatch m;
        for (int i = 0; i < int(lines.size()); i++)
            if (std::regex_match(lines[size_t(i)], m, opens) && m[1] == name)
                return i + 2;
        return -1;
    };
    const int frame = body("renderFrame"), scene = body("drawReflectedScene");
    if (frame < 0 || scene < 0) {
        error = "render/renderer.cpp has no renderFrame or no drawReflectedScene";
        return {};
    }
    std::vector<Expected> expected;
    // The lines of a body from `first` to its closing brace, in `part`
    // until a pass comment says otherwise.
    auto walk = [&](int first, int part, auto&& self) -> void {
        for (int i = first; i < int(lines.size()) && lines[size_t(i)] != "}"; i++) {
            std::smatch m;
            const std::string& l = lines[size_t(i)];
            if (std::regex_search(l, m, pass)) {
                part = std::stoi(m[1]);
                continue;
            }
            if (!std::regex_match(l, m, call))
                continue;
            Gl11Name name;
            if (m[1] == "drawReflectedScene") {
                self(scene, part, self);
                part = partAfter;
            } else if (callName(std::string(m[1]).c_str(), name)) {
                expected.push_back({i + 1, l, m[1], part});
            } else {
                const std::vector<Gl11Call> made = helperCalls(m[1]);
                if (made.empty())
                    error = "line " + std::to_string(i + 1) + " calls " + std::string(m[1]) +
                            ", which the test does not know";
                for (const Gl11Call& c : made)
                    expected.push_back({i + 1, l, callNameText(c.name), part});
            }
        }
    };
    walk(frame, partSetup, walk);
    return expected;
}

Gl11Frame madeFrame;
FrameParts madeParts;

// A frame of the renderer as the panel keeps it, each call put in its part
// as it arrives and held back as the switches on say, as the panel does.
Gl11Frame renderedFrame()
{
    gl11Reset();
    madeFrame = Gl11Frame{};
    recordFrames(true);
    frameBegun = [] {
        madeParts = FrameParts{};
        withoutFrameBegun();
    };
    callMet = [](const Gl11Call& c) { return !withoutHolds(c, framePart(madeParts, c)); };
    frameDone = [](const Gl11Frame& f) { madeFrame = f; };
    renderFrame();
    recordFrames(false);
    frameBegun = nullptr;
    callMet = nullptr;
    frameDone = nullptr;
    return madeFrame;
}

std::string where(const Gl11Frame& frame, const std::vector<Expected>& expected, int i)
{
    return "call " + std::to_string(i) + ", " + callText(frame.calls[size_t(i)]) + ", made by renderer.cpp line " +
           std::to_string(expected[size_t(i)].line) + " (" + expected[size_t(i)].statement + ")";
}

TEST(FrameParts, EveryCallOfAFrameIsInThePassTheRendererMakesItIn)
{
    std::string error;
    const std::vector<Expected> expected = expectedFrame(error);
    ASSERT_EQ(error, "");
    const Gl11Frame frame = renderedFrame();
    ASSERT_EQ(frame.calls.size(), expected.size()) << "expected the frame's calls to be the source's, one a line";
    int firstOf[6] = {-1, -1, -1, -1, -1, -1};
    for (int i = 0; i < int(expected.size()); i++)
        if (firstOf[expected[size_t(i)].part] < 0)
            firstOf[expected[size_t(i)].part] = i;
    for (int p = 0; p < 6; p++)
        ASSERT_GE(firstOf[p], 0) << "expected the source to make calls in the " << partNames[p];

    FrameParts parts;
    std::string wrong;
    int misplaced = 0;
    for (int i = 0; i < int(frame.calls.size()); i++) {
        const Gl11Call& c = frame.calls[size_t(i)];
        ASSERT_EQ(callNameText(c.name), expected[size_t(i)].name)
            << where(frame, expected, i) << ": expected the calls to follow the source's lines";
        const int part = framePart(parts, c);
        if (part != expected[size_t(i)].part && misplaced++ < 6)
            wrong += "\n  " + where(frame, expected, i) + ": expected in the " +
                     partNames[expected[size_t(i)].part] + ", listed in the " + partNames[part];
    }
    EXPECT_EQ(misplaced, 0) << "calls listed in another part than the renderer's comments give them:" << wrong;

    // Each pass's picture is of its last call: where the next part starts.
    int ends[4];
    ASSERT_TRUE(passEnds(frame, ends)) << "expected the frame drawn in the four passes";
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(ends[k], firstOf[k + 2] - 1) << "pass " << k + 1 << ": expected its last call to be "
                                               << where(frame, expected, firstOf[k + 2] - 1) << ", got "
                                               << where(frame, expected, ends[k]);
}

TEST(FrameParts, EachSwitchHoldsBackItsCallInThePassTheRendererMakesItIn)
{
    std::string error;
    const std::vector<Expected> expected = expectedFrame(error);
    ASSERT_EQ(error, "");
    ASSERT_GT(withoutSteps(), 0);
    for (int k = 0; k < withoutSteps(); k++) {
        const WithoutStep& step = withoutStep(k);
        setWithout(k, true);
        const Gl11Frame frame = renderedFrame();
        setWithout(k, false);
        ASSERT_EQ(frame.calls.size(), expected.size()) << step.id;
        // The call the row names, counted within the part the source gives it.
        int want = -1, seen = 0;
        for (int i = 0; i < int(frame.calls.size()) && want < 0; i++) {
            Gl11Name name;
            if (partNames[expected[size_t(i)].part] == std::string(step.part) && callName(step.call, name) &&
                callMatches(frame.calls[size_t(i)], name, step.argument) &&
                ++seen == std::stoi(step.occurrence))
                want = i;
        }
        ASSERT_GE(want, 0) << step.id << ": expected the source to make " << step.call << " with " << step.argument
                           << " in the " << step.part << ", occurrence " << step.occurrence;
        const std::vector<int> held = frame.heldBack;
        EXPECT_EQ(held, std::vector<int>{want})
            << step.id << ": expected only " << where(frame, expected, want) << " held back, got "
            << (held.empty() ? std::string("none") : where(frame, expected, held[0]))
            << (held.size() > 1 ? " and more" : "");
    }
}

}  // namespace

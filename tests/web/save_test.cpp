// "Save this frame" in Chromium: the downloaded text against the
// inspector's own list of the frozen frame (every listed call in order, in
// its part, the one left out marked, the state after the chosen call as the
// inspector says it), the PNGs against the page's pictures and, by the
// tests' model of the scene, against the frame on the canvas, and the
// files' names from the view: above or below the floor, the step left out,
// the chosen call.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "page.h"
#include "scene_math.h"
#include "visits.h"

namespace {

using devtools::Json;
using devtools::left;
using web::drawnSince;
namespace fs = std::filesystem;

// Downloads land in a folder of the test's own, gone with it.
struct Downloads {
    std::string folder;
    Downloads()
    {
        std::string name = (fs::temp_directory_path() / "tessavor-saved-XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr)
            return;
        std::string error;
        devtools::call("Browser.setDownloadBehavior", {{"behavior", "allow"}, {"downloadPath", name}}, &error, true);
        folder = error.empty() ? name : "";
        if (!error.empty())
            fs::remove_all(name);
    }
    ~Downloads()
    {
        std::error_code ignored;
        if (!folder.empty())
            fs::remove_all(folder, ignored);
    }
    Downloads(const Downloads&) = delete;
    Downloads& operator=(const Downloads&) = delete;

    // The files there once `count` have arrived whole, by name; empty
    // after two minutes.
    std::map<std::string, std::string> wait(size_t count) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        for (; std::chrono::steady_clock::now() < end; usleep(100 * 1000)) {
            std::map<std::string, std::string> files;
            bool whole = true;
            std::error_code failed;
            for (const fs::directory_entry& e : fs::directory_iterator(folder, failed)) {
                const std::string name = e.path().filename().string();
                whole = whole && e.path().extension() != ".crdownload" && name.rfind(".com.google", 0) != 0;
                std::ifstream in(e.path(), std::ios::binary);
                files[name] = std::string(std::istreambuf_iterator<char>(in), {});
            }
            if (!failed && whole && files.size() == count)
                return files;
        }
        return {};
    }
};

// Shown as large as the canvas, so that a picture's pixels meet the model's;
// paused, as a visitor who asks for reduced motion opens it.
std::string openPausedPanel()
{
    web::Visit tall;
    tall.height = 1600;
    std::string failed = web::openWith(tall, web::reducedMotion());
    if (failed.empty() && devtools::evaluate("document.getElementById('play').textContent") != "Play")
        failed = "the page is not paused";
    return failed.empty() ? web::openPanelAtCanvasSize() : failed;
}

// Freezes the frame on the canvas with the panel's button; the first call is chosen.
bool freezeFrame()
{
    return web::click("#tessavorFreeze") && devtools::waitFor("!document.getElementById('tessavorInspector').hidden", 120) &&
           devtools::waitFor("tessavorPanel.chosen() === 0", 120);
}

// Chooses listed line `k` by a click on it, and waits for its state.
bool chooseLine(int k)
{
    devtools::evaluate("document.getElementById('tessavorAfterState').textContent = ''");
    return web::click("#tessavorCall" + std::to_string(k)) &&
           devtools::waitFor("tessavorPanel.chosen() === " + std::to_string(k) +
                                 " && document.getElementById('tessavorAfterState').textContent !== ''",
                             120);
}

// The inspector's lines, each with its group's heading.
struct Listed {
    std::string heading, text, place;  // the place as the list names it, once the source has come
};
std::vector<Listed> listed()
{
    const Json rows = devtools::evaluate(
        "Array.from(document.querySelectorAll('#tessavorCalls li[role=option]'),"
        " e => [e.parentNode.querySelector('li.pass').textContent, e.firstChild.textContent,"
        "       e.querySelector('.place .where') ? e.querySelector('.place .where').textContent : ''])");
    std::vector<Listed> lines;
    if (rows.is_array())
        for (const Json& r : rows)
            lines.push_back({r[0].get<std::string>(), r[1].get<std::string>(), r[2].get<std::string>()});
    return lines;
}

// A call of the saved file: its number, text, part's heading and the lines
// under it.
struct Saved {
    int number = 0;
    std::string text, heading, place, changed, now;
    bool chosen = false;
};
struct SavedFile {
    std::vector<std::string> header;
    std::vector<Saved> calls;
    std::string malformed;  // the first line that fits no part of the layout
};

SavedFile parse(const std::string& text)
{
    SavedFile f;
    std::istringstream in(text);
    std::string line, heading;
    bool body = false, headingNext = false;
    while (std::getline(in, line)) {
        if (line.empty()) {
            body = headingNext = true;
            continue;
        }
        if (!body) {
            f.header.push_back(line);
            continue;
        }
        if (headingNext) {
            heading = line;
            headingNext = false;
            continue;
        }
        const auto field = [&line](const char* name, std::string& to) {
            const std::string lead = std::string("      ") + name;
            if (line.rfind(lead, 0) != 0)
                return false;
            to = line.substr(lead.size());
            return true;
        };
        std::string ignored;
        Saved* last = f.calls.empty() ? nullptr : &f.calls.back();
        const size_t gap = line.find("  ");
        if (last && field("program line: ", last->place))
            continue;
        if (last && field("Now: ", last->now))
            continue;
        else if (last && field("chosen in the inspector:", ignored))
            last->chosen = true;
        else if (last && !last->place.empty() && last->changed.empty() && field("", last->changed))
            continue;
        else if (gap != std::string::npos && gap > 0 && line.find_first_not_of("0123456789") == gap)
        {
            Saved call;
            call.number = std::atoi(line.c_str());
            call.text = line.substr(gap + 2);
            call.heading = heading;
            f.calls.push_back(call);
        }
        else if (f.malformed.empty())
            f.malformed = line;
    }
    return f;
}

const std::string leftOut = "  — left out";

bool endsWith(const std::string& s, const std::string& end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Walks the file's calls against the inspector's lines: a line is one call,
// or a run "glBegin(...) … glEnd() × n" of n pairs; either way in the
// line's part, and marked left out where the line's last call is. The file
// call each line ends at; the first mismatch in `wrong`.
std::vector<int> lineEnds(const SavedFile& f, const std::vector<Listed>& lines, std::string& wrong)
{
    std::vector<int> ends;
    size_t at = 0;
    for (size_t k = 0; k < lines.size() && wrong.empty(); k++) {
        std::string text = lines[k].text;
        const bool out = endsWith(text, leftOut);
        if (out)
            text.resize(text.size() - leftOut.size());
        const size_t run = text.find(" … glEnd()");
        int pairs = run == std::string::npos ? 0 : 1;
        if (run != std::string::npos && text.find(" × ", run) != std::string::npos)
            pairs = std::atoi(text.c_str() + text.find(" × ", run) + std::string(" × ").size());
        const std::string first = run == std::string::npos ? text : text.substr(0, run);
        const std::string where = "line " + std::to_string(k + 1) + " \"" + lines[k].text + "\": ";
        if (at >= f.calls.size()) {
            wrong = where + "expected a call in the file, found its end";
            break;
        }
        if (f.calls[at].text != first && f.calls[at].text != first + leftOut) {
            wrong = where + "expected call " + std::to_string(at + 1) + " to be " + first + ", found " + f.calls[at].text;
            break;
        }
        size_t last = at;
        for (int ended = 0; pairs > 0 && last < f.calls.size(); last++)
            if (f.calls[last].text.rfind("glEnd()", 0) == 0 && ++ended == pairs)
                break;
        if (last >= f.calls.size()) {
            wrong = where + "expected its " + std::to_string(pairs) + " pairs in the file";
            break;
        }
        for (size_t i = at; i <= last && wrong.empty(); i++) {
            if (f.calls[i].heading != lines[k].heading)
                wrong = where + "expected call " + std::to_string(i + 1) + " under \"" + lines[k].heading + "\", found \"" +
                        f.calls[i].heading + "\"";
            if (f.calls[i].number != int(i) + 1)
                wrong = where + "expected the call numbered " + std::to_string(i + 1) + ", found " +
                        std::to_string(f.calls[i].number);
        }
        if (wrong.empty() && endsWith(f.calls[last].text, leftOut) != out)
            wrong = where + "expected call " + std::to_string(last + 1) + (out ? "" : " not") + " marked left out, found " +
                    f.calls[last].text;
        ends.push_back(int(last));
        at = last + 1;
    }
    if (wrong.empty() && at != f.calls.size())
        wrong = "expected every call of the file listed, found " + std::to_string(f.calls.size() - at) + " more";
    return ends;
}

// Presses "Save this frame" and waits for its seven files.
std::map<std::string, std::string> save(const Downloads& into)
{
    if (into.folder.empty() || !web::click("#tessavorSave"))
        return {};
    return into.wait(7);
}

std::string nameOf(const std::map<std::string, std::string>& files, const std::string& extension)
{
    for (const auto& f : files)
        if (endsWith(f.first, extension))
            return f.first.substr(0, f.first.size() - extension.size());
    return "";
}

// A left drag sideways on the canvas by whole degrees, 5 pixels each, at
// most 150.
bool turnBy(int degrees)
{
    return web::move(25, 300, 0) && web::press(25, 300, left, left) && web::move(25 + 5 * degrees, 300, left) &&
           web::release(25 + 5 * degrees, 300, left, 0);
}

// Whether the tests' model puts the eye under the floor, and how far from it.
double eyeHeight(const picture::Scene& s)
{
    return scene::cameraInScene(s.view).y;
}

picture::Shot png(const std::string& file)
{
    return devtools::pngPicture(std::vector<unsigned char>(file.begin(), file.end()));
}

bool samePixels(const picture::Shot& a, const picture::Shot& b)
{
    return !a.empty() && a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

// With the clip plane left out, the frame saved as text is the inspector's
// list, call by call; the chosen call's state is the inspector's words; the
// name is the view's.
TEST(PageSave, TheFileIsTheInspectorsListWithTheStepLeftOutAndTheStateAfterEachCall)
{
    const web::Session session;
    ASSERT_EQ(openPausedPanel(), "");
    const Downloads downloads;
    ASSERT_FALSE(downloads.folder.empty()) << "expected a folder for the downloads";
    const int unswitched = devtools::framesDrawn();
    ASSERT_TRUE(web::click("#tessavorWithout-clip-plane") &&
                devtools::waitFor("document.getElementById('tessavorWithout-clip-plane').checked", 60));
    ASSERT_TRUE(drawnSince(unswitched)) << "expected the switch to draw a frame";
    ASSERT_TRUE(freezeFrame()) << "expected a frame frozen";
    ASSERT_TRUE(devtools::waitFor("document.querySelector('#tessavorCalls .place .where') &&"
                                  " !document.querySelector('#tessavorCalls [data-place]:not(:has(.place))')", 120))
        << "expected each listed call's line of the program shown";
    const std::vector<Listed> lines = listed();
    int out = -1;
    for (size_t k = 0; k < lines.size(); k++)
        if (endsWith(lines[k].text, leftOut))
            out = int(k);
    ASSERT_EQ(lines[size_t(out < 0 ? 0 : out)].text, "glEnable(GL_CLIP_PLANE0)" + leftOut)
        << "expected the inspector to mark the clip plane's call left out";
    ASSERT_TRUE(chooseLine(out));
    const std::string inspectorSays = devtools::evaluate("document.getElementById('tessavorAfterState').textContent");

    const std::map<std::string, std::string> files = save(downloads);
    ASSERT_EQ(files.size(), 7u) << "expected the text and six pictures downloaded";
    const std::string name = nameOf(files, ".txt");
    const SavedFile f = parse(files.at(name + ".txt"));
    EXPECT_EQ(f.malformed, "") << "expected every line of the file in its layout";
    std::string wrong;
    const std::vector<int> ends = lineEnds(f, lines, wrong);
    ASSERT_EQ(wrong, "") << "expected the file to be the inspector's list";

    // Each line's first call was made at the line of the program the list names.
    for (size_t k = 0; k < lines.size(); k++)
        EXPECT_EQ(f.calls[k ? size_t(ends[k - 1]) + 1 : 0].place, lines[k].place)
            << "line " << k + 1 << " \"" << lines[k].text << "\": expected the file's program line to be the list's";
    EXPECT_NE(f.calls[0].place.find("render/renderer.cpp line "), std::string::npos) << f.calls[0].place;

    // Left out: that one call, which changes nothing; clip plane 0 stays off.
    int marked = 0;
    for (const Saved& c : f.calls)
        marked += endsWith(c.text, leftOut);
    EXPECT_EQ(marked, 1) << "expected one call marked left out";
    const Saved& chosen = f.calls[size_t(ends[size_t(out)])];
    EXPECT_EQ(chosen.changed.rfind("Left out by a switch: this call was not made", 0), 0u) << chosen.changed;
    EXPECT_NE(chosen.now.find("clip plane 0 off"), std::string::npos) << chosen.now;
    EXPECT_EQ(inspectorSays.rfind(chosen.changed + " Now: " + chosen.now, 0), 0u)
        << "expected the file's state after the chosen call to be the inspector's: file \"" << chosen.changed
        << " Now: " << chosen.now << "\", inspector \"" << inspectorSays << "\"";
    for (const Saved& c : f.calls) {
        EXPECT_EQ(c.chosen, &c == &chosen) << "call " << c.number << ": expected only the chosen call marked chosen";
        EXPECT_FALSE(c.changed.empty() || c.now.empty()) << "call " << c.number << ": expected the state after it";
    }
    // A call that is made changes what it says: the stencil test on.
    bool stencilOn = false;
    for (const Saved& c : f.calls)
        if (c.text == "glEnable(GL_STENCIL_TEST)") {
            stencilOn = true;
            EXPECT_NE(c.now.find("stencil test on, function "), std::string::npos) << c.now;
            EXPECT_NE(c.now.find("(just changed)"), std::string::npos) << c.now;
        }
    EXPECT_TRUE(stencilOn) << "expected glEnable(GL_STENCIL_TEST) in the file";

    const web::Canvas canvas = web::canvas();
    picture::Scene s = picture::startingScene(canvas.width, canvas.height);
    devtools::evaluate("window.scrollTo(0, 0)");
    s.view.angleY = picture::fitSpin(web::shot(true), s).angleY;
    ASSERT_GT(std::abs(eyeHeight(s)), 0.5) << "expected a frame well above or below the floor";
    EXPECT_EQ(name, std::string("tessavor-") + (eyeHeight(s) < 0 ? "below" : "above") + "-without-clip-plane-call-" +
                        std::to_string(chosen.number))
        << "expected the files named by the view at a turn of " << s.view.angleY;
    for (const char* picture : {"-pass-1", "-pass-2", "-pass-3", "-pass-4", "-after-colour", "-after-stencil"})
        EXPECT_EQ(files.count(name + picture + ".png"), 1u) << "expected " << name << picture << ".png";
    EXPECT_NE(devtools::evaluate("document.getElementById('tessavorSavedLine').textContent").get<std::string>().find(name + ".txt"),
              std::string::npos)
        << "expected the page to say what it saved";
    for (const std::string& p : devtools::problems())
        ADD_FAILURE() << "the page reported: " << p;
}

// Above the floor and then below it, the last call chosen: each PNG is the
// page's picture of it, pixel for pixel; the finished frame and the buffers
// after the last call are the frame on the canvas, which the model fits;
// the name says where the eye is. Saving leaves the frozen frame as it was.
TEST(PageSave, ThePicturesAreThePagesAndTheModelsFromAboveAndBelow)
{
    const web::Session session;
    ASSERT_EQ(openPausedPanel(), "");
    const web::Canvas canvas = web::canvas();
    picture::Scene s = picture::startingScene(canvas.width, canvas.height);
    const std::pair<const char*, std::string> pictures[] = {
        {"-pass-1", "tessavorPass1"},          {"-pass-2", "tessavorPass2"},
        {"-pass-3", "tessavorPass3"},          {"-pass-4", "tessavorPass4"},
        {"-after-colour", "tessavorAfterColour"}, {"-after-stencil", "tessavorAfterStencil"}};
    for (const bool below : {false, true}) {
        SCOPED_TRACE(below ? "from below" : "from above");
        if (below) {
            // Back to live, then dragged to a turn the model sees from below.
            ASSERT_TRUE(web::click("#tessavorFreeze"));
            picture::Scene at = s;
            double angle = s.view.angleY;
            for (at.view.angleY = angle; eyeHeight(at) > -1; at.view.angleY += 5)
                ASSERT_LT(at.view.angleY, angle + 360) << "expected a turn seen from below";
            int behind = int(std::lround(picture::turn(angle, at.view.angleY)));
            const int before = devtools::framesDrawn();
            devtools::evaluate("window.scrollTo(0, 0)");
            for (; behind != 0; behind -= std::min(behind, 150))
                ASSERT_TRUE(turnBy(std::min(behind, 150)));
            ASSERT_TRUE(drawnSince(before)) << "expected the drags drawn";
        }
        const Downloads downloads;
        ASSERT_FALSE(downloads.folder.empty());
        devtools::evaluate("window.scrollTo(0, 0)");
        const picture::Shot shown = web::shot(true);
        s.view.angleY = picture::fitSpin(shown, s).angleY;
        ASSERT_GT(std::abs(eyeHeight(s)), 0.5) << "expected a frame well above or below the floor";
        ASSERT_EQ(eyeHeight(s) < 0, below) << "expected the canvas seen " << (below ? "from below" : "from above");
        ASSERT_TRUE(freezeFrame());
        ASSERT_TRUE(web::click("#tessavorCalls [role=option]") && devtools::key("End", 0x23));
        ASSERT_TRUE(devtools::waitFor("tessavorPanel.chosen() === document.querySelectorAll('#tessavorCalls [role=option]').length - 1", 120));
        std::vector<picture::Shot> figures;
        for (const auto& p : pictures)
            figures.push_back(web::figure(p.second));
        const std::vector<std::string> listedBefore = web::inspectorLines();

        const std::map<std::string, std::string> files = save(downloads);
        ASSERT_EQ(files.size(), 7u) << "expected the text and six pictures downloaded";
        const std::string name = nameOf(files, ".txt");
        const SavedFile f = parse(files.at(name + ".txt"));
        ASSERT_FALSE(f.calls.empty());
        EXPECT_EQ(name, std::string("tessavor-") + (below ? "below" : "above") + "-call-" +
                            std::to_string(f.calls.back().number));
        EXPECT_TRUE(f.calls.back().chosen) << "expected the last call chosen";
        EXPECT_NE(f.header[1].find(below ? "Seen from below the floor. Nothing left out." : "Seen from above the floor. Nothing left out."),
                  std::string::npos) << f.header[1];
        for (size_t k = 0; k < std::size(pictures); k++) {
            const picture::Shot saved = png(files.at(name + pictures[k].first + ".png"));
            EXPECT_TRUE(samePixels(saved, figures[k])) << pictures[k].first << ": expected the page's picture, "
                                                       << saved.width << "x" << saved.height << " against "
                                                       << figures[k].width << "x" << figures[k].height;
            EXPECT_EQ(saved.width, canvas.width) << pictures[k].first << ": expected the canvas's size";
        }
        for (const char* finished : {"-pass-4", "-after-colour"}) {
            const picture::Shot saved = png(files.at(name + finished + ".png"));
            const picture::Verdict v = picture::judge(saved, s);
            EXPECT_GE(v.agreement(), 0.99) << finished << ": expected the model's frame at a turn of " << s.view.angleY
                                           << "; " << v.examples;
        }
        EXPECT_EQ(web::inspectorLines(), listedBefore) << "expected the frozen frame as it was";
        for (size_t k = 0; k < std::size(pictures); k++)
            EXPECT_TRUE(samePixels(web::figure(pictures[k].second), figures[k]))
                << pictures[k].first << ": expected the picture unchanged by saving";
    }
    for (const std::string& p : devtools::problems())
        ADD_FAILURE() << "the page reported: " << p;
}

}  // namespace

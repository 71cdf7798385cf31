// Each committed picture of a frame drawn without one step of the mirror
// shows what goes wrong where the tests' model of the scene says it must:
// in the step's region the picture is not the model's frame (or is black,
// where nothing can be left), and everywhere else it is.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "devtools.h"
#include "picture.h"

namespace {

using picture::Sample;
using picture::Seen;

enum class Expect { Changed, Black };

// Where a fault shows may depend on the pixel as well as on what the model
// puts there.
using Region = std::function<bool(const Sample&, int column, int row)>;

struct Fault {
    picture::Scene scene;
    const char* region;  // in words, for a failure
    Region inside;
    Expect expect;
    double share;  // of the region's settled pixels that must show it
};

picture::Scene at(double angleY, double cubeY)
{
    picture::Scene s = picture::startingScene(800, 600);
    s.view.angleY = angleY;
    s.cubeY = cubeY;
    return s;
}

// The states the pictures are taken from, as tools/passes/states.py sets them.
const picture::Scene initial = at(30, 0.9), below = at(180, 0.9), sunk = at(30, -0.9);

bool floorCrossed(const Sample& s) { return s.cellI >= 0; }

Region where(std::function<bool(const Sample&)> picked)
{
    return [picked](const Sample& s, int, int) { return picked(s); };
}

// Whether the floor's upper side was seen at the pixel in a frame of the
// spin from the start, at 30 degrees, to below the floor at 180:
// there the frames drawn on the way left their mark.
bool markedOnTheWay(int column, int row)
{
    static const std::vector<picture::Model> frames = [] {
        std::vector<picture::Model> m;
        for (double angle = 30; angle < 180; angle += 0.5)
            if (scene::cameraInScene(at(angle, 0.9).view).y > 0)
                m.emplace_back(at(angle, 0.9));
        return m;
    }();
    for (const picture::Model& frame : frames)
        if (floorCrossed(frame.at(column, row)))
            return true;
    return false;
}

const std::map<std::string, Fault> faults = {
    {"stencil-clear", {below, "the image under a floor seen from below, where earlier frames marked the floor",
                       [](const Sample& s, int column, int row) {
                           return s.mirrorBelowFloor && markedOnTheWay(column, row);
                       },
                       Expect::Changed, 0.98}},
    {"colour-off", {initial, "the floor over black", where([](const Sample& s) { return s.seen == Seen::Floor; }),
                    Expect::Changed, 0.98}},
    {"depth-off", {initial, "the floor and the image",
                   where([](const Sample& s) { return s.seen == Seen::Floor || s.seen == Seen::Mirror; }),
                   Expect::Black, 0.98}},
    {"cull-marking", {below, "the image inside the floor seen from below",
                      where([](const Sample& s) { return s.mirrorBelowFloor && floorCrossed(s); }),
                      Expect::Changed, 0.98}},
    {"stencil-equal", {initial, "the image outside the floor",
                       where([](const Sample& s) {
                           return s.mirrorBelowFloor && !floorCrossed(s) && s.seen != Seen::Cube;
                       }),
                       Expect::Changed, 0.98}},
    {"clip-plane", {sunk, "the image above the floor, inside the floor's outline",
                    where([](const Sample& s) { return s.mirrorAboveFloor && floorCrossed(s); }), Expect::Changed,
                    0.98}},
    {"cull-off", {below, "the floor seen from below", where(floorCrossed), Expect::Changed, 0.98}},
    // Some faces of the image meet both lights at much the same angle.
    {"mirrored-light", {initial, "the image", where([](const Sample& s) { return s.seen == Seen::Mirror; }),
                        Expect::Changed, 0.8}},
    {"floor-blend", {initial, "the floor, over black and over the image",
                     where([](const Sample& s) { return s.seen == Seen::Floor || s.seen == Seen::Mirror; }),
                     Expect::Changed, 0.98}},
};

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The ids of the table's rows: the first field of each line that is not a comment.
std::vector<std::string> tableIds()
{
    std::vector<std::string> ids;
    std::istringstream table(fileText(TESSAVOR_SOURCE "/tools/passes/without"));
    for (std::string line; std::getline(table, line);)
        if (!line.empty() && line[0] != '#' && line.find('|') != std::string::npos) {
            std::istringstream fields(line.substr(0, line.find('|')));
            std::string id;
            fields >> id;
            ids.push_back(id);
        }
    return ids;
}

bool black(const unsigned char* rgb) { return rgb[0] <= 12 && rgb[1] <= 12 && rgb[2] <= 12; }

TEST(WithoutPictures, ShowTheirFaults)
{
    const std::vector<std::string> ids = tableIds();
    ASSERT_FALSE(ids.empty()) << "no steps read from tools/passes/without";
    for (const std::string& id : ids) {
        SCOPED_TRACE("without " + id);
        const auto fault = faults.find(id);
        ASSERT_NE(fault, faults.end()) << "no fault is known for this step of tools/passes/without";
        const Fault& f = fault->second;
        const std::string png = fileText(TESSAVOR_SOURCE "/docs/passes/without-" + id + ".png");
        const picture::Shot shot = devtools::pngPicture({png.begin(), png.end()});
        ASSERT_EQ(shot.width, f.scene.view.width) << "docs/passes/without-" << id << ".png missing or of another size";
        ASSERT_EQ(shot.height, f.scene.view.height);

        // In the step's region, the fault; everywhere else, the model's frame.
        const picture::Model model(f.scene);
        int checked = 0, showing = 0, elsewhere = 0, right = 0;
        std::ostringstream wrong;
        for (int row = 2; row < shot.height; row += 4)
            for (int column = 2; column < shot.width; column += 4) {
                if (!model.settled(column, row))
                    continue;
                const Sample s = model.at(column, row);
                const unsigned char* p = shot.at(column, row);
                if (f.inside(s, column, row)) {
                    checked++;
                    showing += f.expect == Expect::Black ? black(p) : !picture::shows(p, s.colour);
                    continue;
                }
                elsewhere++;
                if (picture::shows(p, s.colour))
                    right++;
                else if (elsewhere - right <= 5)
                    wrong << "\n  (" << column << ", " << row << ") " << picture::name(s.seen) << ": expected "
                          << picture::describe(s.colour) << ", got " << picture::describe(p);
            }
        EXPECT_GE(right, 0.99 * elsewhere) << "outside " << f.region << ", " << elsewhere - right << " of "
                                           << elsewhere << " pixels are not the model's frame" << wrong.str();
        ASSERT_GT(checked, 20) << "the model puts too little of " << f.region << " in the picture to judge";
        EXPECT_GE(showing, f.share * checked)
            << "in " << f.region << ", only " << showing << " of " << checked << " pixels "
            << (f.expect == Expect::Black ? "are black" : "differ from the frame drawn with the step");
    }
}

}  // namespace

// The faults of the steps left out, as without_faults.h says.
#include "without_faults.h"

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace without {

namespace {

using picture::Sample;
using picture::Scene;
using picture::Seen;

Scene at(double angleY, double cubeY)
{
    Scene s = picture::startingScene(800, 600);
    s.view.angleY = angleY;
    s.cubeY = cubeY;
    return s;
}

// A negative cellI marks a pixel whose line of sight meets no cell of the floor.
bool floorCrossed(const Sample& s) { return s.cellI >= 0; }

// Wraps a test that needs the sample alone as a Region, dropping the pixel, the scene and the
// spin's start.
Region where(std::function<bool(const Sample&)> picked)
{
    return [picked](const Sample& s, int, int, const Scene&, double) { return picked(s); };
}

// Whether the floor's upper side was seen at the pixel in a frame of the
// spin from `from` to the scene's turn, on the spin's half-degree steps:
// there the frames drawn on the way left their mark.
bool markedOnTheWay(int column, int row, const Scene& scene, double from)
{
    // A model for each frame is costly and count asks pixel by pixel, so the frames are kept
    // between calls. They are rebuilt when the start, the final turn or the cube's height changes;
    // a scene that differs in anything else would need that added to the key. The statics are
    // shared without a lock, so use one thread.
    static double cachedFrom = -1, cachedTo = -1, cachedCube = 0;
    static std::vector<picture::Model> frames;
    if (from != cachedFrom || scene.view.angleY != cachedTo || scene.cubeY != cachedCube) {
        frames.clear();
        // The spin goes towards larger angles, so a negative turn gets a full circle added. From
        // 30 to 180 a turn of 150 gives 180; from 350 a turn of -170 would give 350 - 170 + 360 =
        // 540.
        const double to = from + picture::turn(from, scene.view.angleY) + (picture::turn(from, scene.view.angleY) < 0 ? 360 : 0);
        // The final angle is left out because it is the picture under test, not a frame on the
        // way: 30 to 180 makes 300 steps, the last at 179.5.
        for (double angle = from; angle < to; angle += 0.5) {
            Scene s = scene;
            s.view.angleY = angle;
            // Frames with the camera at or below the floor's level cannot show its upper side, so
            // they are not kept.
            if (scene::cameraInScene(s.view).y > 0)
                frames.emplace_back(s);
        }
        cachedFrom = from;
        cachedTo = scene.view.angleY;
        cachedCube = scene.cubeY;
    }
    for (const picture::Model& frame : frames)
        if (floorCrossed(frame.at(column, row)))
            return true;
    return false;
}

// Keyed by the id of the step left out. Each entry names the state to draw, describes the region
// in words, picks its pixels, and says whether they should turn black or merely differ from the
// right colour.
const std::map<std::string, Fault> faults = {
    {"stencil-clear", {"spun", "the image under a floor seen from below, where earlier frames marked the floor",
                       [](const Sample& s, int column, int row, const Scene& scene, double from) {
                           // Uses the pixel's place and the spin's start as well as the sample, so
                           // it cannot go through where().
                           return s.mirrorBelowFloor && markedOnTheWay(column, row, scene, from);
                       },
                       Expect::Changed, 0.98}},
    {"colour-off", {"initial", "the floor over black", where([](const Sample& s) { return s.seen == Seen::Floor; }),
                    Expect::Changed, 0.98}},
    {"depth-off", {"initial", "the floor and the image",
                   where([](const Sample& s) { return s.seen == Seen::Floor || s.seen == Seen::Mirror; }),
                   Expect::Black, 0.98}},
    {"cull-marking", {"below", "the image inside the floor seen from below",
                      where([](const Sample& s) { return s.mirrorBelowFloor && floorCrossed(s); }),
                      Expect::Changed, 0.98}},
    {"stencil-equal", {"initial", "the image outside the floor",
                       where([](const Sample& s) {
                           // Where the cube itself is in front, it covers whatever the image would
                           // draw, so those pixels could not show the fault.
                           return s.mirrorBelowFloor && !floorCrossed(s) && s.seen != Seen::Cube;
                       }),
                       Expect::Changed, 0.98}},
    {"clip-plane", {"sunk", "the image above the floor, inside the floor's outline",
                    where([](const Sample& s) { return s.mirrorAboveFloor && floorCrossed(s); }), Expect::Changed,
                    0.98}},
    {"cull-off", {"below", "the floor seen from below", where(floorCrossed), Expect::Changed, 0.98}},
    // Some faces of the image meet both lights at much the same angle: at
    // some turns a third of the image looks alike either way (65 % of it
    // changed at a turn of 56 degrees).
    {"mirrored-light", {"initial", "the image", where([](const Sample& s) { return s.seen == Seen::Mirror; }),
                        Expect::Changed, 0.5}},
    {"floor-blend", {"initial", "the floor, over black and over the image",
                     where([](const Sample& s) { return s.seen == Seen::Floor || s.seen == Seen::Mirror; }),
                     Expect::Changed, 0.98}},
};

// Allows up to 12 in each channel: (12, 12, 12) passes and (13, 0, 0) does not.
bool black(const unsigned char* rgb) { return rgb[0] <= 12 && rgb[1] <= 12 && rgb[2] <= 12; }

}  // namespace

// The pointer is into the constant table and stays valid while the program runs; an unknown id
// gives null.
const Fault* fault(const std::string& id)
{
    const auto f = faults.find(id);
    return f == faults.end() ? nullptr : &f->second;
}

// As tools/passes/states.py sets them; "spun" is the spin from the start
// to below the floor.
Scene stateScene(const std::string& state)
{
    // Names other than "below", "spun" and "sunk" get the starting turn of 30 with the cube above
    // the floor, "initial" among them.
    return state == "below" || state == "spun" ? at(180, 0.9) : state == "sunk" ? at(30, -0.9) : at(30, 0.9);
}

// Takes the first word before the bar on each line, so padding around an id does not matter. Blank
// lines, lines starting with # and lines with no bar are passed over, and a file that cannot be
// opened gives an empty list.
std::vector<std::string> tableIds(const std::string& source)
{
    std::ifstream in(source + "/tools/passes/without");
    std::vector<std::string> ids;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#' && line.find('|') != std::string::npos) {
            std::istringstream fields(line.substr(0, line.find('|')));
            std::string id;
            fields >> id;
            ids.push_back(id);
        }
    return ids;
}

// Compares a picture with the model of the correct scene, inside and outside the fault's region
// separately. The shot must have the scene's size, as both are read at the same column and row.
// Every fourth pixel each way is tried, starting at 2: at 800 x 600 that is 200 by 150, or 30000
// samples.
Count count(const picture::Shot& shot, const Fault& f, const Scene& scene, double spunFrom)
{
    const picture::Model model(scene);
    Count c;
    std::ostringstream wrong;
    for (int row = 2; row < shot.height; row += 4)
        for (int column = 2; column < shot.width; column += 4) {
            // Pixels the model does not call settled enter neither tally.
            if (!model.settled(column, row))
                continue;
            const Sample s = model.at(column, row);
            const unsigned char* p = shot.at(column, row);
            if (f.inside(s, column, row, scene, spunFrom)) {
                c.checked++;
                // Adds one when the fault shows: the pixel is black if black is expected,
                // otherwise it fails to match the correct colour.
                c.showing += f.expect == Expect::Black ? black(p) : !picture::shows(p, s.colour);
                continue;
            }
            c.elsewhere++;
            if (picture::shows(p, s.colour))
                c.right++;
            else if (c.elsewhere - c.right <= 5)
                wrong << "\n  (" << column << ", " << row << ") " << picture::name(s.seen) << ": expected "
                      << picture::describe(s.colour) << ", got " << picture::describe(p);
        }
    c.wrong = wrong.str();
    return c;
}

}  // namespace without

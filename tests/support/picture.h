#pragma once

// The tests' one model of the picture. What a pixel of the client area should
// show is worked out from the scene itself: the pixel's ray meets the cube,
// its mirror image and the floor as the four passes compose them, and their
// colours come from the fixed-function lighting equation at the vertices. GL
// interpolates between vertices, so a face gives a range per channel rather
// than one value.
//
// Any picture of the client area can be judged against it: an X grab, a GL
// read-back or a browser's screenshot, as 8-bit RGB with rows from the top.
#include <functional>
#include <string>
#include <vector>

#include "scene_math.h"

namespace picture {

// Everything that shapes the picture: the projection's view and the cube's
// place, which the projection leaves out.
struct Scene {
    scene::View view;
    double cubeX = 0, cubeY = 0.9;
};
std::string describe(const Scene& s);
// The scene as the program starts, drawn for a client of width x height.
Scene startingScene(int width, int height);

enum class Seen { Black, Floor, Cube, CubeThroughFloor, Mirror };
const char* name(Seen seen);

// Per channel, in [0, 1].
struct Range {
    double lo[3] = {0, 0, 0};
    double hi[3] = {0, 0, 0};
};

struct Sample {
    Seen seen = Seen::Black;
    int face = -1;                  // the cube or mirror face that shows, in drawing order
    int cellI = -1, cellJ = -1;     // the floor cell the ray crosses, if any
    bool mirrorBelowFloor = false;  // the ray meets the image's part under the floor
    bool mirrorAboveFloor = false;  // it meets the image above the floor, where the clip plane cuts
    bool tie = false;               // two surfaces too close in depth to say which wins
    Range colour;
    bool yellowCell() const { return (cellI + cellJ) % 2 == 0; }
};

// The scene made ready for casting rays: what does not change from pixel to
// pixel is worked out once. Columns and rows count from the top left of the
// client area; the ray runs through the pixel's centre.
class Model {
public:
    explicit Model(const Scene& scene);
    Sample at(int column, int row) const;
    // True when every pixel within `radius` shows the same surfaces, so that
    // edges, where coverage and depth precision decide, are left out.
    bool settled(int column, int row, int radius = 2) const;

private:
    struct Line {
        scene::Vec3 origin, start, perColumn, perRow;
        scene::Vec3 direction(int column, int row) const;
    };
    Scene scene_;
    Line world_, cube_, mirror_;
    Range faces_[6], cells_[8][8];
};

// A picture of the client area: 8-bit RGB, rows from the top.
struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int column, int row) const { return &rgb[3 * (size_t(row) * width + column)]; }
    bool empty() const { return rgb.empty(); }
    bool allBlack() const
    {
        for (unsigned char c : rgb)
            if (c > 12)
                return false;
        return true;
    }
};
// Keeps a picture for a failure's message under a name no other run takes;
// the path, or "" when it could not be written.
std::string saveFailure(const Shot& shot, const std::string& label);

// 8-bit channels, the blend done on them and interpolation over a face all
// round; three levels covers llvmpipe.
const int defaultTolerance = 3;

// Whether a colour lies within the range, `tolerance` levels beyond either end.
bool shows(const unsigned char* rgb, const Range& r, int tolerance = defaultTolerance);
std::string describe(const unsigned char* rgb);
std::string describe(const Range& r);

struct Check {
    int step = 4;  // the grid of pixels looked at
    int tolerance = defaultTolerance;
    int radius = 2;                           // see Model::settled
    std::function<bool(const Sample&)> pick;  // which pixels count; all when empty
};

struct Verdict {
    int checked = 0, wrong = 0;
    std::string examples;  // the first few wrong pixels, expected and seen
    double agreement() const { return checked ? 1 - double(wrong) / checked : 0; }
};

// Every settled pixel on the check's grid that it picks, against the model.
// A picture of another size than the scene's client checks nothing.
Verdict judge(const Shot& shot, const Scene& scene, const Check& check = {});

// The share of pixels on a grid of `step` whose colour is what the scene
// puts there, edges included: cheap enough for searches over many scenes.
double matching(const Shot& shot, const Scene& scene, int step = 8, int tolerance = defaultTolerance);

struct Fit {
    double angleY = 0;
    Verdict verdict;  // of the picture at that turn
};

// The spin moves on by an unknown number of ticks before a picture is taken;
// every other value of the scene is given. The turn the picture fits best,
// searched from `from` through `span` degrees, and its verdict.
Fit fitSpin(const Shot& shot, Scene scene, double from = 0, double span = 360, int tolerance = defaultTolerance);

// Turns in degrees from `from` to `to`, in (-180, 180].
double turn(double from, double to);
// A picture tells a turn only up to whole turns: of those from `from` to
// `to`, the least that is at least `least` and at most `most`, if there is
// one (on a busy machine the spin may go half round between two pictures);
// otherwise the one in (-180, 180].
double turn(double from, double to, double least, double most);

}  // namespace picture

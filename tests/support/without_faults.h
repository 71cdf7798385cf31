#pragma once

// What goes wrong when one step of the mirror is left out, in the tests'
// model of the scene: for each row of tools/passes/without, the state where
// the fault shows best, the pixels where it must show, and how. The
// committed "without it" pictures and the page's live frames with a switch
// on are judged by the same faults.
#include <functional>
#include <string>
#include <vector>

#include "picture.h"

namespace without {

enum class Expect { Changed, Black };

// Where a fault shows may depend on the pixel as well as on what the model
// puts there, and, for marks left by earlier frames, on the turns the spin
// went through since the step was left out: from `spunFrom` to the scene's.
using Region = std::function<bool(const picture::Sample&, int column, int row, const picture::Scene& scene,
                                  double spunFrom)>;

struct Fault {
    std::string state;  // as tools/passes/states.py names it
    const char* region;  // in words, for a failure
    Region inside;
    Expect expect;
    double share;  // of the region's settled pixels that must show it
};

// The fault of the step `id`; null for a step no fault is known for.
const Fault* fault(const std::string& id);

// The scene of a state of tools/passes/states.py, at 800 x 600.
picture::Scene stateScene(const std::string& state);

// The ids of the rows of tools/passes/without under `source`, in order.
std::vector<std::string> tableIds(const std::string& source);

// A picture against the fault: in its region, the settled pixels on a grid
// of 4 that show it; everywhere else, those that show the model's frame.
struct Count {
    int checked = 0, showing = 0;  // in the region
    int elsewhere = 0, right = 0;  // outside it
    std::string wrong;             // the first few pixels outside that are not the model's
};
Count count(const picture::Shot& shot, const Fault& fault, const picture::Scene& scene, double spunFrom);

}  // namespace without

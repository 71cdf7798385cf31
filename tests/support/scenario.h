#pragma once

// What the whole-program tests on a desktop and the page's tests share: a
// GoogleTest fixture that looks at the pictures the program shows and judges
// them by the tests' model of the scene, at whatever turn the spin has
// reached. A test's own fixture says how it takes a picture and how big the
// client is; the input is its own.
#include <gtest/gtest.h>

#include <string>

#include "picture.h"

namespace scenario {

using picture::Fit;
using picture::Scene;
using picture::Shot;

// A picture fits when every pixel away from edges shows the colour the
// model puts there; the right view fits all of them, and a view with the
// cube moved by half its size already misses a few in a hundred.
const double fits = 0.995;

// The most the spin turns in `seconds`: 0.5 degrees a tick, ticks late at
// times but never early. One tick and the fit's own precision are the slack.
double mostSpin(double seconds);

// A picture, and the turn that fits it. Its frame was not yet shown at
// `from`, and the picture was taken by `to`: seconds, on the clock of
// whoever shows it (the test's own, or the page's).
struct Look {
    Shot shot;
    double from = 0, to = 0;
    Fit fit;
};

class Scenario : public ::testing::Test {
protected:
    // The picture once whatever the test did has reached the program and
    // been drawn; a fatal failure, naming `what`, when none comes.
    virtual void take(Look& l, const std::string& what) = 0;
    // The client's size in the pictures' pixels.
    virtual int clientWidth() const = 0;
    virtual int clientHeight() const = 0;

    // The scene as the program starts, at the client's size now.
    Scene initialScene() const;
    // That scene after a drag of 60 pixels right and 40 down with the right
    // button: the scene follows by 1.2 and 0.8.
    Scene movedScene() const;
    // That scene after one of 300 left and 50 down with the left button:
    // turned back by 60 degrees, which `expectTurn` is told, and tilted by 10.
    Scene tiltedScene() const;

    // Whether `l` shows `s` at some turn; the turn is kept in `l`.
    void expectScene(Look& l, const Scene& s, const std::string& what);
    void look(Look& l, const Scene& s, const std::string& what);
    // The scene the input should have left behind fits `l` clearly better
    // than `wrong`, the scene without that input's effect. A small move of
    // the cube changes only a few per cent of the picture, less at some turns.
    void expectWorseFit(const Look& l, const Scene& wrong, const std::string& what);
    // The turn from one look to the next, which a picture tells only up to
    // whole turns: the least that is at least `extra` less the fit's
    // precision, if the spin can add the rest in the time between their
    // frames (on a busy machine that may be more than half a turn).
    double turned(const Look& before, const Look& after, double extra = 0) const;
    // Between two looks the scene turned by `extra` beyond the spin, which
    // adds at most what the time between their frames allows.
    void expectTurn(const Look& before, const Look& after, double extra, const std::string& what);
    // Keeps a picture for the one who reads a failure, named after the test;
    // its path.
    std::string keep(const Shot& shot, const std::string& suffix = "") const;
};

}  // namespace scenario

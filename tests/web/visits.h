#pragma once

// Visits of the page that more than one of its tests make: with media
// features emulated (reduced motion, forced colours), with the panel's frame
// frozen, and each way it can fail to start.
#include <initializer_list>
#include <string>
#include <vector>

#include "page.h"

namespace web {

// The page opened with its first frame drawn, or, where it cannot start,
// with its failure shown; its media features (such as
// prefers-reduced-motion) emulated from its first script on. Empty on
// success, otherwise what failed.
std::string openWith(const Visit& visit, const devtools::Json& features = devtools::Json::array());
devtools::Json reducedMotion();
devtools::Json forcedColours();

// A phone's viewport of `width` x `height` CSS pixels at 3 device pixels
// each, with touch.
Visit phone(int width = 390, int height = 844);

// The page's element `selector` pressed and let go by the left button at its middle.
bool click(const std::string& selector);

// Opens the panel (unless it is) with its pictures shown as large as the
// canvas, which the page draws them at, and waits for a frame drawn since;
// empty on success, otherwise the step that failed.
std::string openPanelAtCanvasSize();

// The panel opened (unless it is) and the next frame frozen, its first call chosen; empty
// on success, otherwise the step that failed.
std::string freezeAFrame();

// The page as built, less some of its files, in a folder of its own made
// fresh (two suites, or two users, may run at once) and gone with it.
struct PageWithout {
    std::string folder;  // empty when it could not be made
    explicit PageWithout(std::initializer_list<const char*> missing);
    ~PageWithout();
    PageWithout(const PageWithout&) = delete;
    PageWithout& operator=(const PageWithout&) = delete;
};

// Each way the page cannot start: what it is, and the visit that makes it,
// with the copies of the page those visits need for as long as they last.
struct Failing {
    std::string what;
    Visit visit;
};
struct Failures {
    PageWithout scriptless{"tessavor.js", "tessavor.wasm"}, wasmless{"tessavor.wasm"};
    std::vector<Failing> visits;  // empty when the copies could not be made
    Failures();
};

}  // namespace web

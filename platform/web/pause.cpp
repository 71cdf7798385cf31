// The page's pause (index.html's Pause, Play and Step), the page's own rule
// and no Win32 one: while it holds, the program's clock stands still, so its
// timer comes due no more and the program draws only when input asks it to.
// Play lets the clock go on from where it stood, so no tick is owed and none
// comes early; a step moves it to the next tick due, which is one tick.
#include "web_backend.h"

#include <emscripten/emscripten.h>

static struct {
    bool held = false;
    double stoodAt = 0;   // the program's clock while held
    double heldFor = 0;   // milliseconds of the page's clock it missed
} pause;

std::uint64_t backendNow()
{
    return std::uint64_t(pause.held ? pause.stoodAt : emscripten_get_now() - pause.heldFor);
}

// A held clock brings no tick, so the loop sleeps until input, play or a step.
int heldWait(int timeoutMs)
{
    return pause.held ? -1 : timeoutMs;
}

extern "C" {

EMSCRIPTEN_KEEPALIVE void pageHold(int hold)
{
    if (hold && !pause.held) {
        pause.stoodAt = emscripten_get_now() - pause.heldFor;
        pause.held = true;
    } else if (!hold && pause.held) {
        pause.heldFor = emscripten_get_now() - pause.stoodAt;
        pause.held = false;
    }
    wakeLoop();
}

EMSCRIPTEN_KEEPALIVE void pageStep()
{
    if (!pause.held)
        return;
    double due = -1;
    for (const WindowTimer& t : core.timers)
        if (due < 0 || double(t.due) < due)
            due = double(t.due);
    if (due > pause.stoodAt)
        pause.stoodAt = due;
    wakeLoop();
}

}  // extern "C"

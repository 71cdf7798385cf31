// What our Win32 layer adds to a message: GetMessageA and DispatchMessageA
// into a window procedure that does nothing, so no frame is drawn. The
// message is made ready before the clock starts; the round trip is timed.
#include "bench_main.h"

#define SDL_MAIN_HANDLED  // bench_main.cpp brings main
#include <SDL.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>

#include "bench_window.h"

using Clock = std::chrono::steady_clock;

static double roundTrip(MSG* msg)
{
    const auto t0 = Clock::now();
    GetMessageA(msg, NULL, 0, 0);
    DispatchMessageA(msg);
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// A 10 ms timer, waited out before each round trip, so GetMessageA finds it
// due and hands it out without sleeping.
static void timerTick(benchmark::State& state)
{
    HWND window = openPlainWindow();
    if (window == NULL) {
        benchmarkFailed(state, __func__, "no window");
        return;
    }
    SetTimer(window, 1, 10, NULL);
    for (auto _ : state) {
        SDL_Delay(11);
        MSG msg;
        state.SetIterationTime(roundTrip(&msg));
        if (msg.message != WM_TIMER) {
            benchmarkFailed(state, __func__, "expected WM_TIMER");
            break;
        }
    }
    KillTimer(window, 1);
}
BENCHMARK(timerTick)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

// The left button pressed or released over a point of the window, through
// the X server: on X11 the layer takes buttons from X's own events, never
// from SDL's. False when there is no X server to ask.
static bool leftButtonOverWindow(HWND window, bool down)
{
    Display* x = XOpenDisplay(nullptr);
    if (x == nullptr)
        return false;
    int left = 0, top = 0;
    SDL_GetWindowPosition(SDL_GetWindowFromID(sdlWindowId(window)), &left, &top);
    XTestFakeMotionEvent(x, -1, left + 100, top + 100, CurrentTime);
    XTestFakeButtonEvent(x, Button1, down, CurrentTime);
    XCloseDisplay(x);
    drainMessages(window);
    return true;
}

// 1,000 left-button pointer moves in SDL's queue: one GetMessageA translates
// them all and hands out the one coalesced move with the newest position.
static void pointerBurst(benchmark::State& state)
{
    const int burst = int(state.range(0));
    HWND window = openPlainWindow();
    const Uint32 id = window ? sdlWindowId(window) : 0;
    if (id == 0) {
        benchmarkFailed(state, __func__, "no window");
        return;
    }
    // The left button goes down first, as in a drag: the moves' key state
    // comes from the button events, not from what each move says.
    if (!leftButtonOverWindow(window, true)) {
        benchmarkFailed(state, __func__, "no X server for the button");
        return;
    }
    int lastX = 0;
    double total = 0;
    for (auto _ : state) {
        for (int i = 0; i < burst; i++) {
            SDL_Event e = {};
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = id;
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = 100 + i % 400;
            e.motion.y = 100 + i % 300;
            lastX = e.motion.x;
            SDL_PushEvent(&e);
        }
        MSG msg;
        const double took = roundTrip(&msg);
        state.SetIterationTime(took);
        total += took;
        if (msg.message != WM_MOUSEMOVE || LOWORD(msg.lParam) != lastX || msg.wParam != MK_LBUTTON) {
            benchmarkFailed(state, __func__, "expected one coalesced WM_MOUSEMOVE with the newest position");
            break;
        }
    }
    state.counters["ns_per_move"] = total / double(state.iterations()) / burst * 1e9;
    leftButtonOverWindow(window, false);
}
BENCHMARK(pointerBurst)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// An expose from the window system makes the window invalid; the paint that
// follows is validated by the procedure.
static void paint(benchmark::State& state)
{
    HWND window = openPlainWindow();
    const Uint32 id = window ? sdlWindowId(window) : 0;
    if (id == 0) {
        benchmarkFailed(state, __func__, "no window");
        return;
    }
    for (auto _ : state) {
        SDL_Event e = {};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = id;
        e.window.event = SDL_WINDOWEVENT_EXPOSED;
        SDL_PushEvent(&e);
        MSG msg;
        state.SetIterationTime(roundTrip(&msg));
        if (msg.message != WM_PAINT) {
            benchmarkFailed(state, __func__, "expected WM_PAINT");
            break;
        }
    }
}
BENCHMARK(paint)->UseManualTime()->Unit(benchmark::kMicrosecond);

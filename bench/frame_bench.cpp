// What a frame costs: renderFrame with its swap, beside the cheapest frame a
// window of that size can have (clear colour, depth and stencil, swap). The
// two are timed in turn in the same loop, so both see the same machine.
#include "bench_main.h"

#include <time.h>

#define SDL_MAIN_HANDLED  // bench_main.cpp brings main
#include <SDL.h>

#include "bench_window.h"
#include "render/gl.h"
#include "render/renderer.h"
#include "view/view_state.h"

static double seconds(clockid_t clock)
{
    timespec t;
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

static void bareFrame()
{
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    SwapBuffers(hDC);
}

// llvmpipe draws on worker threads: the process clock counts them all, the
// benchmark's own CPU time only the calling thread. With a pace, frames start
// that many milliseconds apart, as the timer spaces them: llvmpipe's threads
// then go idle between frames, and waking them costs CPU that back-to-back
// frames do not pay.
static void frameCost(benchmark::State& state)
{
    const int width = int(state.range(0)), height = int(state.range(1));
    const double pace = double(state.range(2)) * 1e-3;
    if (openGlWindow(width, height) == NULL) {
        benchmarkFailed(state, __func__, "no shown GL window of that client size");
        return;
    }
    for (int i = 0; i < 20; i++) {
        renderFrame();
        bareFrame();
    }
    glFinish();

    double frameWall = 0, frameCpu = 0, bareWall = 0, bareCpu = 0;
    double next = seconds(CLOCK_MONOTONIC);
    for (auto _ : state) {
        if (pace > 0) {
            next += pace;
            while (seconds(CLOCK_MONOTONIC) < next)
                SDL_Delay(1);
        }
        // Turn as the timer does, so the run averages over every view of the spin.
        viewState.angleY = viewState.angleY + 0.5f;
        const double w0 = seconds(CLOCK_MONOTONIC), c0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
        renderFrame();
        glFinish();
        const double w1 = seconds(CLOCK_MONOTONIC), c1 = seconds(CLOCK_PROCESS_CPUTIME_ID);
        if (pace > 0) {
            // The bare frame gets its own idle gap before it.
            next += pace;
            while (seconds(CLOCK_MONOTONIC) < next)
                SDL_Delay(1);
        }
        const double w1b = seconds(CLOCK_MONOTONIC), c1b = seconds(CLOCK_PROCESS_CPUTIME_ID);
        bareFrame();
        glFinish();
        const double w2 = seconds(CLOCK_MONOTONIC), c2 = seconds(CLOCK_PROCESS_CPUTIME_ID);
        state.SetIterationTime(w1 - w0);
        frameWall += w1 - w0;
        frameCpu += c1 - c0;
        bareWall += w2 - w1b;
        bareCpu += c2 - c1b;
    }
    const double n = double(state.iterations());
    state.counters["frame_ms"] = frameWall / n * 1e3;
    state.counters["bare_ms"] = bareWall / n * 1e3;
    state.counters["ratio"] = frameWall / bareWall;
    state.counters["frame_cpu_ms"] = frameCpu / n * 1e3;
    state.counters["bare_cpu_ms"] = bareCpu / n * 1e3;
    state.counters["cpu_ratio"] = frameCpu / bareCpu;
    state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}
BENCHMARK(frameCost)
    ->ArgNames({"w", "h", "pace_ms"})
    ->Args({800, 600, 0})
    ->Args({1920, 1080, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(frameCost)
    ->ArgNames({"w", "h", "pace_ms"})
    ->Args({800, 600, 25})
    ->Args({1920, 1080, 25})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(150);

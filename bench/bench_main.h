#pragma once

// The benchmarks' main: Google Benchmark's own, but a benchmark that fails
// fails the program, naming it, rather than printing its error among the
// figures and exiting 0.
#include <benchmark/benchmark.h>

// Stops the benchmark with `why`, as SkipWithError does, and makes the
// program say `benchmark` and `why` at its end and exit 1.
void benchmarkFailed(benchmark::State& state, const char* benchmark, const char* why);

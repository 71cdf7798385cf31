/*
 * Benchmarks add their failures to one set while they run, and main turns it into the exit status.
 */
#include "bench_main.h"

#include <cstdio>
#include <set>
#include <string>

// Once each, however many repetitions failed alike.
static std::set<std::string> failures;

void benchmarkFailed(benchmark::State& state, const char* benchmark, const char* why)
{
    // This doesn't leave the benchmark's function; the caller must still return or break.
    state.SkipWithError(why);
    failures.insert(std::string(benchmark) + ": " + why);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows from argv.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const std::string& f : failures)
        std::fprintf(stderr, "benchmark failed: %s\n", f.c_str());
    return failures.empty() ? 0 : 1;
}

// The body of a benchmark program's own main, for the programs that set something up around the
// run: Google Benchmark's own main.
#pragma once

#include "bench/ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace zq::bench {

// Runs the benchmarks the command line names; 1 for an argument Google Benchmark does not know.
inline int RunBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// RunBenchmarks with everything the run makes in the temporary folder inside a scratch folder of
// its own ($TMPDIR names it while they run), which goes on every exit, a termination signal
// included, which runs no destructor of what made it; 1 when it cannot be made.
inline int RunBenchmarksInScratchFolder(int argc, char** argv)
{
    const ScratchFolder scratch;
    if (!scratch.Made() || setenv("TMPDIR", scratch.Path().c_str(), 1) != 0)
        return 1;
    return RunBenchmarks(argc, argv);
}

}

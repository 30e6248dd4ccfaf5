// The body of a benchmark program's own main, for the programs that set something up around the
// run: Google Benchmark's own main.
#pragma once

#include <benchmark/benchmark.h>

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

}

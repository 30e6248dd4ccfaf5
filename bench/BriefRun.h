// The test command's brief run of every benchmark, which sees each case run to its end rather than
// measures it: the environment says ZQ_BENCH_BRIEF=1, and the cases that fix their own number of
// iterations run one.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

namespace zq::bench {

inline bool IsBriefRun()
{
    const char* brief = std::getenv("ZQ_BENCH_BRIEF");
    return brief != nullptr && std::strcmp(brief, "1") == 0;
}

// The iterations of a case that fixes them: count, or one in a brief run.
inline benchmark::IterationCount Iterations(benchmark::IterationCount count)
{
    return IsBriefRun() ? 1 : count;
}

}

// The yardstick of the pixel benchmarks: a plain memcpy of one 640 x 480 8-bit screen. A routine's
// "vs_memcpy" counter is the median CPU time of one run of the routine over the median of one
// memcpy, the two taking turns in the same loop, so both meet the same clock speed and load, and a
// run interrupted by other work moves neither median. Each is timed over a batch of runs long
// enough that the two reads of the thread's CPU clock around it, each a system call that costs
// about a microsecond, weigh nothing against it: timed one run at a time, a copy of a few
// microseconds would carry that cost in both medians and pull every ratio towards 1.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace zq::bench {

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;
constexpr std::size_t ScreenBytes = static_cast<std::size_t>(ScreenWidth) * ScreenHeight;

// One screen of bytes starting on a page boundary, so that a copy between two of them meets the
// same alignment in every run: a copy between buffers misaligned to the cache line runs some 10%
// slower, and the heap gives no alignment to count on.
class ScreenBuffer {
public:
    explicit ScreenBuffer(unsigned char fill = 0)
        : m_Bytes(static_cast<unsigned char*>(std::aligned_alloc(PageBytes, ScreenBytes)))
    {
        if (!m_Bytes)
            std::abort();
        std::memset(m_Bytes.get(), fill, ScreenBytes);
    }
    unsigned char* Data() { return m_Bytes.get(); }

private:
    static constexpr std::size_t PageBytes = 4096;
    static_assert(ScreenBytes % PageBytes == 0, "aligned_alloc takes whole pages");
    struct Free {
        void operator()(unsigned char* bytes) const { std::free(bytes); }
    };
    std::unique_ptr<unsigned char, Free> m_Bytes;
};

// The CPU time this thread has used, in seconds; time the machine gives other work is not counted.
inline double ThreadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The median of the samples, which it reorders; 0 for none.
inline double Median(std::vector<double>& samples)
{
    if (samples.empty())
        return 0;
    const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}

// A routine a benchmark's body is measured beside: the counter its ratio goes to and one run.
struct Yardstick {
    const char* counter;
    std::function<void()> run;
};

// The CPU seconds of one run, from a batch of runs.
template<typename Run>
double TimeBatch(Run& run, std::int64_t runs)
{
    const double started = ThreadCpuSeconds();
    for (std::int64_t i = 0; i < runs; ++i)
        run();
    benchmark::ClobberMemory();
    return (ThreadCpuSeconds() - started) / static_cast<double>(runs);
}

// The number of runs of a batch of the routine: enough to fill LeastBatchSeconds. The routine first
// runs once untimed, which makes what it makes on its first run; then the fastest of three runs
// sizes the batch.
template<typename Run>
std::int64_t RunsInABatch(Run& run)
{
    constexpr double LeastBatchSeconds = 200e-6;
    constexpr std::int64_t MostRuns = 1000;
    run();
    double fastest = TimeBatch(run, 1);
    for (int i = 0; i < 2; ++i)
        fastest = std::min(fastest, TimeBatch(run, 1));
    if (fastest <= 0)
        return MostRuns;
    return std::clamp(static_cast<std::int64_t>(std::ceil(LeastBatchSeconds / fastest)), std::int64_t { 1 }, MostRuns);
}

// Runs the body in the benchmark's loop and every yardstick beside it outside the benchmark's
// timing, a batch of each in turn (the yardsticks before the body in odd turns, after it in even
// ones, so neither always finds the caches as the other left them), and sets each yardstick's
// counter to the body's median CPU time of one run over the yardstick's. Returns the median CPU
// seconds of one run of the body. The body runs exactly the iterations the library asks for, the
// last batch cut to what is left: the repetitions of a case get the first one's count, and the
// library's statistics over them stop the program unless each ran that many, whatever size of
// batch its own timing chose.
template<typename Body>
double MeasureAgainstEach(benchmark::State& state, const std::vector<Yardstick>& yardsticks, Body body)
{
    const std::int64_t bodyRuns = RunsInABatch(body);
    std::vector<std::int64_t> yardstickRuns;
    for (const Yardstick& yardstick : yardsticks)
        yardstickRuns.push_back(RunsInABatch(yardstick.run));
    // Reserved up front so that the loop does not allocate.
    constexpr std::int64_t MostReserved = 1 << 20;
    const auto reserved = static_cast<std::size_t>(std::min<std::int64_t>(state.max_iterations / bodyRuns + 1, MostReserved));
    std::vector<double> routine;
    routine.reserve(reserved);
    std::vector<std::vector<double>> references(yardsticks.size());
    for (std::vector<double>& times : references)
        times.reserve(reserved);
    const auto measureYardsticks = [&] {
        state.PauseTiming();
        for (std::size_t i = 0; i < yardsticks.size(); ++i)
            references[i].push_back(TimeBatch(yardsticks[i].run, yardstickRuns[i]));
        state.ResumeTiming();
    };
    bool yardsticksFirst = false;
    // The runs of the next batch; at least one, so that the call that ends the loop is made.
    const auto nextBatch = [&state, bodyRuns] {
        return std::max<benchmark::IterationCount>(1, std::min<benchmark::IterationCount>(bodyRuns, state.max_iterations - state.iterations()));
    };
    for (benchmark::IterationCount runs = nextBatch(); state.KeepRunningBatch(runs); runs = nextBatch()) {
        if (yardsticksFirst)
            measureYardsticks();
        routine.push_back(TimeBatch(body, runs));
        if (!yardsticksFirst)
            measureYardsticks();
        yardsticksFirst = !yardsticksFirst;
    }
    const double routineSeconds = Median(routine);
    for (std::size_t i = 0; i < yardsticks.size(); ++i) {
        const double referenceSeconds = Median(references[i]);
        state.counters[yardsticks[i].counter] = referenceSeconds > 0 ? routineSeconds / referenceSeconds : 0;
    }
    return routineSeconds;
}

// MeasureAgainstEach with one yardstick.
template<typename Body, typename Run>
double MeasureAgainst(benchmark::State& state, const char* counter, Run yardstick, Body body)
{
    return MeasureAgainstEach(state, { Yardstick { counter, yardstick } }, body);
}

// One memcpy of a screen between two screen buffers, the yardstick of "vs_memcpy".
class ScreenCopy {
public:
    ScreenCopy()
        : m_From(1)
    {
    }
    void operator()()
    {
        std::memcpy(m_To.Data(), m_From.Data(), ScreenBytes);
        benchmark::DoNotOptimize(m_To.Data());
    }

private:
    ScreenBuffer m_From;
    ScreenBuffer m_To;
};

// MeasureAgainst one memcpy of a screen, as "vs_memcpy". The throughput figure counts one screen
// of bytes a run.
template<typename Body>
double MeasureAgainstMemcpy(benchmark::State& state, Body body)
{
    ScreenCopy copy;
    const double routineSeconds = MeasureAgainst(state, "vs_memcpy", std::ref(copy), body);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(ScreenBytes));
    return routineSeconds;
}

}

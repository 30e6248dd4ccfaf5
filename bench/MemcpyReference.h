// The yardstick of the pixel benchmarks: a plain memcpy of one 640 x 480 8-bit screen. A routine's
// "vs_memcpy" counter is the median CPU time of one run of the routine over the median of one
// memcpy, the two taking turns in every iteration of the same loop, so both meet the same caches,
// clock speed and load, and a run interrupted by other work moves neither median.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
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

// Runs body and yardstick in turn once in every iteration of the benchmark's loop, the yardstick
// outside the benchmark's timing (before the body in odd iterations, after it in even ones, so
// neither always finds the caches as the other left them), and sets the counter to the body's
// median CPU time over the yardstick's. Returns the median CPU seconds of one run of the body.
template<typename Body, typename Yardstick>
double MeasureAgainst(benchmark::State& state, const char* counter, Yardstick yardstick, Body body)
{
    // Reserved up front so that the loop does not allocate.
    constexpr std::int64_t MostReserved = 1 << 20;
    std::vector<double> routine;
    std::vector<double> reference;
    routine.reserve(static_cast<std::size_t>(std::min<std::int64_t>(state.max_iterations, MostReserved)));
    reference.reserve(routine.capacity());
    const auto measureYardstick = [&] {
        state.PauseTiming();
        const double started = ThreadCpuSeconds();
        yardstick();
        benchmark::ClobberMemory();
        reference.push_back(ThreadCpuSeconds() - started);
        state.ResumeTiming();
    };
    bool yardstickFirst = false;
    for (auto _ : state) {
        if (yardstickFirst)
            measureYardstick();
        const double started = ThreadCpuSeconds();
        body();
        benchmark::ClobberMemory();
        routine.push_back(ThreadCpuSeconds() - started);
        if (!yardstickFirst)
            measureYardstick();
        yardstickFirst = !yardstickFirst;
    }
    const double referenceSeconds = Median(reference);
    const double routineSeconds = Median(routine);
    state.counters[counter] = referenceSeconds > 0 ? routineSeconds / referenceSeconds : 0;
    return routineSeconds;
}

// MeasureAgainst one memcpy of a screen, as "vs_memcpy". The throughput figure counts one screen
// of bytes a run.
template<typename Body>
double MeasureAgainstMemcpy(benchmark::State& state, Body body)
{
    ScreenBuffer from(1);
    ScreenBuffer to;
    const double routineSeconds = MeasureAgainst(
        state, "vs_memcpy",
        [&] {
            std::memcpy(to.Data(), from.Data(), ScreenBytes);
            benchmark::DoNotOptimize(to.Data());
        },
        body);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(ScreenBytes));
    return routineSeconds;
}

}

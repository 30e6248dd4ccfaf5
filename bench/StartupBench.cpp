// Start-up of the real program on the sample title, from the process start to its first wait
// for input, which comes after the first page is painted. The run is headless on the virtual
// clock, so the start-up's timed waits cost no real time; the goal is under 100 ms.
#include "platform/win32/User.h"
#include "tools/driver/ProgramDriver.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void StartToFirstPage(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        zq::driver::ProgramDriver program;
        if (!program.InstallSample()) {
            state.SkipWithError(program.Error().c_str());
            return;
        }
        state.ResumeTiming();
        const auto started = std::chrono::steady_clock::now();
        const bool ready = program.Start();
        const auto elapsed = std::chrono::steady_clock::now() - started;
        state.PauseTiming();
        if (!ready) {
            state.SkipWithError(program.Error().c_str());
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        state.counters["clock_ms"] = program.Clock();
        (void)program.PostToFrame(WM_CLOSE);
        (void)program.WaitForExit();
        state.ResumeTiming();
    }
}
BENCHMARK(StartToFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}

BENCHMARK_MAIN();

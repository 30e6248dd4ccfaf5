// Start-up of the real program on the sample title, from the process start to its first wait
// for input, which comes after the first page is painted. The run is headless on the virtual
// clock, so the start-up's timed waits cost no real time; the goal is under 100 ms. The same on
// titles of 10 to 30,000 templates, whose start-up should cost the same whatever their size:
// "cpu_ms" is the CPU time the program used to its first wait. The sample's start is also timed in
// turn with an empty C program started the same way, whose CPU time is the floor of any process:
// "ratio" is the program's median over the empty program's, and should stay under 3. The two
// template titles are also
// started in turn, so that the machine's load weighs on both alike, and the medians of their CPU
// times compared: "ratio" should stay under 1.3.
#include "bench/BriefRun.h"
#include "bench/TitleRun.h"
#include "platform/win32/User.h"
#include "tools/driver/ProgramDriver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>
#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The seconds a process has run on a processor so far (the scheduler's own count, in nanoseconds);
// 0 when it cannot be read.
double ProcessCpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
    double nanoseconds = 0;
    stat >> nanoseconds;
    return nanoseconds * 1e-9;
}

// Times each iteration's start of the program, from its process start to its first wait, in a
// program folder install(driver) has filled; "clock_ms" is the program's clock then and "cpu_ms"
// the CPU time it used.
template <typename Install>
void TimeStarts(benchmark::State& state, Install install)
{
    double cpuSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        zq::driver::ProgramDriver program;
        if (!install(program)) {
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
        cpuSeconds += ProcessCpuSeconds(program.ProcessId());
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        state.counters["clock_ms"] = program.Clock();
        (void)program.PostToFrame(WM_CLOSE);
        (void)program.WaitForExit();
        state.ResumeTiming();
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpuSeconds * 1e3, benchmark::Counter::kAvgIterations);
}

void StartToFirstPage(benchmark::State& state)
{
    TimeStarts(state, [](zq::driver::ProgramDriver& program) { return program.InstallSample(); });
}
BENCHMARK(StartToFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(zq::bench::Iterations(10));

// A page store the program starts on: its start page a base page of 600 x 400 on template 1, and
// N base templates (ids 1..N) in the library. The store's head matches the program's language and
// version as a run of the layer with the program's resources reads them.
std::vector<std::uint8_t> StoreOfTemplates(int count)
{
    zq::bench::TitleRun run;
    zq::writers::PageStoreSpec spec;
    const char* language = GetLanguageCode();
    spec.country = language != nullptr ? language : "";
    spec.version = GetShortVersion();
    spec.names = { "home" };
    zq::writers::TemplateLibrarySpec library;
    library.width = 600;
    library.height = 400;
    library.startPages = { 0 };
    for (int id = 1; id <= count; ++id) {
        zq::writers::TemplateSpec spec;
        spec.pageKind = zq::page::BASE_PAGE.Get();
        spec.id = id;
        library.templates.push_back(spec);
    }
    spec.templateBlock = zq::writers::WriteTemplateLibrary(library);
    zq::writers::BigEndianBytes record;
    record.Be16(zq::page::BASE_PAGE.Get()).Be16(1).Be16(0).Be16(0).Be16(0).Be16(0).Be16(0).Be16(0).Be32(0).Be16(0);
    spec.records = { record.Get() };
    return zq::writers::WritePageStore(spec);
}

void StartOnTemplates(benchmark::State& state)
{
    const std::vector<std::uint8_t> store = StoreOfTemplates(static_cast<int>(state.range(0)));
    TimeStarts(state, [&](zq::driver::ProgramDriver& program) { return program.InstallStore(store); });
}
BENCHMARK(StartOnTemplates)->Arg(10)->Arg(30000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(zq::bench::Iterations(10));

// The CPU milliseconds of one start of the program on the store, to its first wait; -1, with the
// driver's error in error, when it does not start.
double StartCpuMs(const std::vector<std::uint8_t>& store, std::string& error)
{
    zq::driver::ProgramDriver program;
    if (!program.InstallStore(store) || !program.Start()) {
        error = program.Error();
        return -1;
    }
    const double cpuMs = ProcessCpuSeconds(program.ProcessId()) * 1e3;
    (void)program.PostToFrame(WM_CLOSE);
    (void)program.WaitForExit();
    return cpuMs;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The CPU milliseconds of one run of the empty program, started by fork and execve as the driver
// starts the program and read from the scheduler's count before the process is reaped; -1 when it
// does not run to code 0.
double EmptyProgramCpuMs()
{
    char* const arguments[] = { const_cast<char*>(ZQ_EMPTY_PROGRAM), nullptr };
    const pid_t child = fork();
    if (child == 0) {
        execve(ZQ_EMPTY_PROGRAM, arguments, environ);
        _exit(127);
    }
    if (child < 0)
        return -1;
    siginfo_t info {};
    while (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) != 0)
        if (errno != EINTR)
            return -1;
    const double cpuMs = ProcessCpuSeconds(child) * 1e3;
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? cpuMs : -1;
}

// Starts the sample to its first wait and runs the empty program in turn, the first of each pair
// alternating; "program_ms" and "empty_ms" are the medians of their CPU times, "ratio" the first
// over the second.
void StartToFirstPageAgainstEmptyProgram(benchmark::State& state)
{
    std::vector<double> programMs, emptyMs;
    bool emptyFirst = false;
    for (auto _ : state) {
        for (const bool emptyTurn : { emptyFirst, !emptyFirst }) {
            double cpuMs = -1;
            if (emptyTurn) {
                cpuMs = EmptyProgramCpuMs();
                if (cpuMs < 0) {
                    state.SkipWithError("the empty program did not run");
                    return;
                }
                emptyMs.push_back(cpuMs);
                continue;
            }
            zq::driver::ProgramDriver program;
            if (!program.InstallSample() || !program.Start()) {
                state.SkipWithError(program.Error().c_str());
                return;
            }
            programMs.push_back(ProcessCpuSeconds(program.ProcessId()) * 1e3);
            (void)program.PostToFrame(WM_CLOSE);
            (void)program.WaitForExit();
        }
        emptyFirst = !emptyFirst;
    }
    state.counters["program_ms"] = Median(programMs);
    state.counters["empty_ms"] = Median(emptyMs);
    state.counters["ratio"] = Median(programMs) / Median(emptyMs);
}
BENCHMARK(StartToFirstPageAgainstEmptyProgram)->Unit(benchmark::kMillisecond)->Iterations(zq::bench::Iterations(21));

// Starts on the 10-template and the 30,000-template title in turn, the first of each pair
// alternating; "small_ms" and "large_ms" are the medians of their CPU times, "ratio" large over
// small.
void StartOnTemplatesInTurn(benchmark::State& state)
{
    const std::vector<std::uint8_t> small = StoreOfTemplates(10);
    const std::vector<std::uint8_t> large = StoreOfTemplates(30000);
    std::vector<double> smallMs, largeMs;
    std::string error;
    bool largeFirst = false;
    for (auto _ : state) {
        for (const bool largeTurn : { largeFirst, !largeFirst }) {
            const double cpuMs = StartCpuMs(largeTurn ? large : small, error);
            if (cpuMs < 0) {
                state.SkipWithError(error.c_str());
                return;
            }
            (largeTurn ? largeMs : smallMs).push_back(cpuMs);
        }
        largeFirst = !largeFirst;
    }
    state.counters["small_ms"] = Median(smallMs);
    state.counters["large_ms"] = Median(largeMs);
    state.counters["ratio"] = Median(largeMs) / Median(smallMs);
}
BENCHMARK(StartOnTemplatesInTurn)->Unit(benchmark::kMillisecond)->Iterations(zq::bench::Iterations(15));

}

BENCHMARK_MAIN();

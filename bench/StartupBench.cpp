// Start-up of the real program to its first wait for input, which comes after the first page is
// painted: on the sample title (goal: under 100 ms), and on titles of 10 and of 30,000 templates,
// each template with a panel and a page on it, whose start-up should cost nearly the same.
//
// Every start goes through startup_bench_launcher, a small C program that starts the program with
// posix_spawn and reports the processor time of the reaped child, so that no start is charged for
// a copy of this process's address space. The program is started driven, headless on the virtual
// clock (the start-up's timed waits cost no real time), and its channel is closed at its first
// wait, which ends it there; the empty C program, the floor of any process, ends by itself. Both
// are counted alike, from their start to their end, the process's teardown included.
//
// StartToFirstPage and StartOnTemplates time each start to the first wait ("cpu_ms" is the
// processor time to the end, "clock_ms" the program's clock at the first wait). The two "InTurn"
// benchmarks start their programs in turn, one round an iteration, the first of each round
// changing from round to round so that the machine's load weighs on all alike, and compare the
// medians of their processor times: StartToFirstPageAgainstEmptyProgram's "ratio" is the sample's
// start over the empty program's (goal: under 3), StartOnTemplatesInTurn's "ratio" the start on
// 30,000 templates over the start on 10 (goal: under 1.3). Each runs kRounds rounds, one in the
// test command's brief run (bench/BriefRun.h), which only shows that everything starts: over a few
// rounds a median moves by a sixth from run to run on a loaded machine, over 100 by a tenth at most.
#include "bench/BriefRun.h"
#include "bench/MemcpyReference.h"
#include "bench/ProgramLauncher.h"
#include "bench/RunBenchmarks.h"
#include "bench/TitleRun.h"
#include "tools/driver/ProgramDriver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using zq::bench::Launcher;
using zq::bench::StartCost;

// A program folder of the build's torvo with a title in it: the sample, or a page store of the
// benchmark's with the sample's data directory.
class InstalledTitle {
public:
    InstalledTitle() : m_Ready(m_Driver.InstallSample()) { }
    explicit InstalledTitle(const std::vector<std::uint8_t>& store) : m_Ready(m_Driver.InstallStore(store)) { }

    bool IsReady() const { return m_Ready; }
    const std::string& Error() const { return m_Driver.Error(); }
    const std::string& Folder() const { return m_Driver.Folder(); }
    std::string Program() const { return m_Driver.Host("torvo"); }

private:
    zq::driver::ProgramDriver m_Driver;
    bool m_Ready;
};

// A page store the program starts on, of N base templates (ids 1..N) in the library, each with
// one Display panel, and N named pages, page i on template i + 1 and holding its panel; its start
// page is page 0, 600 x 400. The store's head matches the program's language and version as a run
// of the layer with the program's resources reads them.
std::vector<std::uint8_t> StoreOfTemplates(int count)
{
    zq::bench::TitleRun run;
    zq::writers::PageStoreSpec spec;
    const char* language = GetLanguageCode();
    spec.country = language != nullptr ? language : "";
    spec.version = GetShortVersion();
    zq::writers::TemplateLibrarySpec library;
    library.width = 600;
    library.height = 400;
    library.startPages = { 0 };
    for (int id = 1; id <= count; ++id) {
        zq::writers::TemplateSpec spec;
        spec.pageKind = zq::page::BASE_PAGE.Get();
        spec.id = id;
        zq::writers::PanelDefinitionSpec panel;
        panel.kind = zq::panel::Display.Get();
        panel.id = 1;
        panel.width = 20;
        panel.height = 20;
        panel.x = id % 580;
        panel.y = (id / 580) % 380;
        spec.panels.push_back(panel);
        library.templates.push_back(spec);
    }
    spec.templateBlock = zq::writers::WriteTemplateLibrary(library);
    for (int page = 0; page < count; ++page) {
        char name[16];
        std::snprintf(name, sizeof name, "page%05d", page);
        spec.names.emplace_back(name);
        zq::writers::BigEndianBytes record;
        record.Be16(zq::page::BASE_PAGE.Get()).Be16(page + 1).Be16(0).Be16(0).Be16(0).Be16(0);
        record.Be16(1).Be16(zq::panel::Display.Get()).Be16(1).Be16(0).Be16(0).Be16(0);
        record.Be16(0).Be32(0).Be16(0);
        spec.records.push_back(record.Get());
    }
    return zq::writers::WritePageStore(spec);
}

// Times each start of the title's program to its first wait; "clock_ms" is the program's clock
// then and "cpu_ms" the processor time of the whole run.
void TimeStarts(benchmark::State& state, const InstalledTitle& title)
{
    if (!title.IsReady()) {
        state.SkipWithError(title.Error().c_str());
        return;
    }
    Launcher launcher(ZQ_START_LAUNCHER);
    double cpuMs = 0;
    std::string error;
    for (auto _ : state) {
        const std::optional<StartCost> cost = launcher.Start(title.Folder(), title.Program(), true, error);
        if (!cost) {
            state.SkipWithError(error.c_str());
            return;
        }
        cpuMs += cost->cpuMs;
        state.SetIterationTime(cost->realMs * 1e-3);
        state.counters["clock_ms"] = static_cast<double>(cost->clock);
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
}

void StartToFirstPage(benchmark::State& state)
{
    const InstalledTitle sample;
    TimeStarts(state, sample);
}
BENCHMARK(StartToFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond);

void StartOnTemplates(benchmark::State& state)
{
    const InstalledTitle title(StoreOfTemplates(static_cast<int>(state.range(0))));
    TimeStarts(state, title);
}
BENCHMARK(StartOnTemplates)->Arg(10)->Arg(30000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The rounds of the benchmarks that start their programs in turn.
constexpr benchmark::IterationCount kRounds = 100;

// One program of a round: where and what it starts, and its counter.
struct Contestant {
    const char* counter;
    const InstalledTitle* title;
    // The empty program instead of the title's, in the title's folder.
    bool empty;
};

// Runs a round of starts an iteration, each contestant once, the first of the round moving one
// on each round; sets each contestant's counter to the median of its processor times and answers
// the medians in the contestants' order (none when a start failed, the run then ended).
std::optional<std::vector<double>> RunInTurn(benchmark::State& state, const std::vector<Contestant>& contestants)
{
    for (const Contestant& contestant : contestants) {
        if (!contestant.title->IsReady()) {
            state.SkipWithError(contestant.title->Error().c_str());
            return std::nullopt;
        }
    }
    Launcher launcher(ZQ_START_LAUNCHER);
    const auto costs = zq::bench::StartInTurn(state, contestants.size(), [&](std::size_t index, std::string& error) {
        const Contestant& contestant = contestants[index];
        const std::string program = contestant.empty ? std::string(ZQ_EMPTY_PROGRAM) : contestant.title->Program();
        return launcher.Start(contestant.title->Folder(), program, !contestant.empty, error);
    });
    if (!costs)
        return std::nullopt;
    std::vector<double> medians;
    for (std::size_t i = 0; i < contestants.size(); ++i) {
        std::vector<double> times;
        for (const StartCost& cost : (*costs)[i])
            times.push_back(cost.cpuMs);
        medians.push_back(times.empty() ? 0 : zq::bench::Median(times));
        state.counters[contestants[i].counter] = medians.back();
    }
    state.counters["rounds"] = static_cast<double>(state.iterations());
    return medians;
}

// The sample's start to its first page against the empty program.
void StartToFirstPageAgainstEmptyProgram(benchmark::State& state)
{
    const InstalledTitle sample;
    const std::optional<std::vector<double>> medians
        = RunInTurn(state, { { "empty_ms", &sample, true }, { "program_ms", &sample, false } });
    if (medians && (*medians)[0] > 0)
        state.counters["ratio"] = (*medians)[1] / (*medians)[0];
}
BENCHMARK(StartToFirstPageAgainstEmptyProgram)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(zq::bench::Iterations(kRounds));

// The start on 30,000 templates against the start on 10, with the empty program in the rounds as
// the floor both stand on.
void StartOnTemplatesInTurn(benchmark::State& state)
{
    const InstalledTitle small(StoreOfTemplates(10));
    const InstalledTitle large(StoreOfTemplates(30000));
    const std::optional<std::vector<double>> medians = RunInTurn(
        state, { { "empty_ms", &small, true }, { "small_ms", &small, false }, { "large_ms", &large, false } });
    if (medians && (*medians)[1] > 0)
        state.counters["ratio"] = (*medians)[2] / (*medians)[1];
}
BENCHMARK(StartOnTemplatesInTurn)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(zq::bench::Iterations(kRounds));

}

// Everything the run makes in the temporary folder lies in a scratch folder of its own.
int main(int argc, char** argv)
{
    return zq::bench::RunBenchmarksInScratchFolder(argc, argv);
}

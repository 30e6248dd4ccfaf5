// Cost against the size of the title, at 10, 100, 1,000, 10,000 and 30,000: start-up on a title of
// that many templates with the start page on the first template or on the last, one page of that
// many panels built and opened, pages of a title of that many pages opened one after another, and a
// resource store of that many items read through streams (each in turn, and all open at once). The
// time per template, panel, page or item ("per_item") should stay flat as the title grows.
#include "bench/BriefRun.h"
#include "bench/MemcpyReference.h"
#include "bench/RunBenchmarks.h"
#include "bench/TitleRun.h"
#include "engine/EngineState.h"
#include "engine/KindRegistry.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCPackedResourceStore.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/FoundationState.h"
#include "foundation/Language.h"
#include "foundation/Settings.h"
#include "foundation/ZQCVersionInfo.h"
#include "graphics/GraphicsState.h"
#include "media/MediaKinds.h"
#include "pages/PageKinds.h"
#include "platform/core/kernel/FileSystem.h"
#include "platform/core/kernel/ResourceTable.h"
#include "platform/core/layer/Platform.h"
#include "platform/win32/Process.h"
#include "platform/win32/User.h"
#include "resources/ProgramResources.h"
#include "tools/writers/StoreWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <optional>
#include <string>
#include <time.h>
#include <vector>

namespace {

using zq::bench::Records;
using zq::bench::TitleRun;

// A page record of the template holding Display panels of these definition ids, each without
// objects, handlers or script.
std::vector<std::uint8_t> PageRecord(int templateId, const std::vector<int>& panelIds = {})
{
    zq::writers::BigEndianBytes record;
    record.Be16(zq::page::BASE_PAGE.Get()).Be16(templateId).Be16(0).Be16(0).Be16(0).Be16(0);
    record.Be16(static_cast<int>(panelIds.size()));
    for (const int id : panelIds)
        record.Be16(zq::panel::Display.Get()).Be16(id).Be16(0).Be16(0).Be16(0);
    record.Be16(0).Be32(0).Be16(0);
    return record.Get();
}

zq::writers::TemplateSpec BaseTemplate(int id)
{
    zq::writers::TemplateSpec spec;
    spec.pageKind = zq::page::BASE_PAGE.Get();
    spec.id = id;
    return spec;
}

// "per_item": the seconds of one iteration over the items it handles (templates, panels, pages or
// store items).
void SetPerItem(benchmark::State& state, std::int64_t itemsPerIteration)
{
    state.counters["per_item"] = benchmark::Counter(static_cast<double>(itemsPerIteration),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Times step once per iteration and runs undo after it, untimed; a failing step ends the run with
// the failure's text. One step and undo go first, untimed, so that the heap and the caches are
// the same for every timed step.
template <typename Step, typename Undo>
void TimeEachStep(benchmark::State& state, const char* failure, Step step, Undo undo)
{
    const bool warmed = step();
    undo();
    if (!warmed) {
        state.SkipWithError(failure);
        return;
    }
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        const bool done = step();
        const auto elapsed = std::chrono::steady_clock::now() - started;
        undo();
        if (!done) {
            state.SkipWithError(failure);
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    }
}

// Start-up to the first page opened on a title of N templates (ids 1..N); argument 1 says whether
// the start page uses the first template (0) or the last (1).
void StartOnTemplate(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    TitleRun run;
    zq::writers::TemplateLibrarySpec library;
    library.startPages = { 0 };
    for (int id = 1; id <= count; ++id)
        library.templates.push_back(BaseTemplate(id));
    run.WriteStore(library, { PageRecord(state.range(1) == 0 ? 1 : count) });
    TimeEachStep(state, "the title does not start", [&] { return run.StartEngine(); }, [&] { run.StopEngine(); });
    SetPerItem(state, count);
}

// The processor seconds this process has used so far.
double ProcessCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Beside the families: start-up to the first page on the title of 10 templates and on the title of
// 30,000 in turn, one round an iteration, the first of each round changing from round to round,
// with the start page on the first template: "small_ms" and "large_ms" are the medians of their
// processor times, "ratio" the second over the first. Both stores are written once; the program's
// store is made a link to one or the other before each start, untimed.
void StartOnTemplateInTurn(benchmark::State& state)
{
    namespace fs = std::filesystem;
    constexpr int Sizes[] = { 10, 30000 };
    TitleRun run;
    const fs::path storePath = run.GetRoot() / "3D Vexalith.png";
    std::vector<fs::path> stores;
    for (const int count : Sizes) {
        zq::writers::TemplateLibrarySpec library;
        library.startPages = { 0 };
        for (int id = 1; id <= count; ++id)
            library.templates.push_back(BaseTemplate(id));
        run.WriteStore(library, { PageRecord(1) });
        stores.push_back(run.GetRoot() / ("templates-" + std::to_string(count)));
        fs::rename(storePath, stores.back());
    }
    std::vector<double> times[2];
    std::size_t first = 0;
    for (auto _ : state) {
        for (std::size_t turn = 0; turn < 2; ++turn) {
            const std::size_t index = (first + turn) % 2;
            state.PauseTiming();
            fs::remove(storePath);
            fs::create_hard_link(stores[index], storePath);
            state.ResumeTiming();
            const double started = ProcessCpuSeconds();
            const bool done = run.StartEngine();
            times[index].push_back((ProcessCpuSeconds() - started) * 1e3);
            run.StopEngine();
            if (!done) {
                state.SkipWithError("the title does not start");
                return;
            }
        }
        first = 1 - first;
    }
    const double small = zq::bench::Median(times[0]);
    const double large = zq::bench::Median(times[1]);
    state.counters["small_ms"] = small;
    state.counters["large_ms"] = large;
    state.counters["ratio"] = small > 0 ? large / small : 0;
}
BENCHMARK(StartOnTemplateInTurn)->UseRealTime()->Unit(benchmark::kMillisecond);

// One page whose template has N panel definitions: the page's record holds the panels of the even
// ids, the odd ones are built from their definitions. Timed: opening the page and its window.
void BuildPage(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    TitleRun run;
    zq::writers::TemplateLibrarySpec library;
    library.startPages = { 0 };
    library.templates = { BaseTemplate(1), BaseTemplate(2) };
    std::vector<int> stored;
    for (int id = 1; id <= count; ++id) {
        zq::writers::PanelDefinitionSpec panel;
        panel.kind = zq::panel::Display.Get();
        panel.id = id;
        panel.width = 1;
        panel.height = 1;
        panel.x = id % 640;
        panel.y = (id / 640) % 480;
        library.templates[1].panels.push_back(panel);
        if (id % 2 == 0)
            stored.push_back(id);
    }
    run.WriteStore(library, { PageRecord(1), PageRecord(2, stored) });
    if (!run.StartEngine()) {
        state.SkipWithError("the title does not start");
        return;
    }
    TimeEachStep(state, "the page does not open", [&] { return run.OpenPage(1); }, [&] { run.ClosePage(1); });
    SetPerItem(state, count);
}

// A title of N pages, each on a template of its own: 16 pages spread over the title opened and
// closed in turn. The figure is the time per page opened.
void OpenPages(benchmark::State& state)
{
    constexpr int Sampled = 16;
    const int count = static_cast<int>(state.range(0));
    TitleRun run;
    zq::writers::TemplateLibrarySpec library;
    library.startPages = { 0 };
    Records records;
    for (int page = 0; page < count; ++page) {
        library.templates.push_back(BaseTemplate(page + 1));
        records.push_back(PageRecord(page + 1));
    }
    run.WriteStore(library, records);
    if (!run.StartEngine()) {
        state.SkipWithError("the title does not start");
        return;
    }
    // Page 0 is the start page, open all along.
    std::vector<std::int32_t> pages;
    for (int i = 1; i <= Sampled; ++i)
        pages.push_back(std::max(1, static_cast<std::int32_t>(static_cast<std::int64_t>(count - 1) * i / Sampled)));
    std::size_t next = 0;
    std::int32_t page = 0;
    TimeEachStep(
        state, "a page does not open",
        [&] {
            page = pages[next++ % pages.size()];
            return run.OpenPage(page);
        },
        [&] { run.ClosePage(page); });
    SetPerItem(state, 1);
}

// A resource store of N items of 16 bytes, sorted by name as the store expects.
std::unique_ptr<ZQCPackedResourceStore> OpenItemStore(TitleRun& run, int count, std::vector<std::string>& names)
{
    std::vector<zq::writers::ResourceItemSpec> items;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "pics\\item%05d.bmp", i);
        names.emplace_back(name);
        items.push_back({ name, std::vector<std::uint8_t>(16, static_cast<std::uint8_t>(i)) });
    }
    run.WriteFile("vexa.mng", zq::writers::WriteResourceStore(items));
    return std::make_unique<ZQCPackedResourceStore>("C:\\vexa.mng");
}

// Every item of a store of N opened by name, read and closed: argument 1 says whether one after
// another (0) or all open at once, each then read by its stream id (1).
void StoreItems(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const bool allOpen = state.range(1) == 1;
    TitleRun run;
    std::vector<std::string> names;
    const std::unique_ptr<ZQCPackedResourceStore> store = OpenItemStore(run, count, names);
    if (!store->IsOpen()) {
        state.SkipWithError("the store does not open");
        return;
    }
    std::vector<std::int32_t> ids(names.size());
    char bytes[16];
    for (auto _ : state) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            ids[i] = store->Open(names[i].c_str());
            if (!allOpen) {
                benchmark::DoNotOptimize(store->Read(ids[i], bytes, sizeof bytes));
                store->Close(ids[i]);
            }
        }
        if (!allOpen)
            continue;
        for (const std::int32_t id : ids)
            benchmark::DoNotOptimize(store->Read(id, bytes, sizeof bytes));
        for (const std::int32_t id : ids)
            store->Close(id);
    }
    SetPerItem(state, count);
}

void TitleSizes(benchmark::internal::Benchmark* family)
{
    for (const int size : { 10, 100, 1000, 10000, 30000 })
        family->Arg(size);
}

// The title sizes with 300 and 3,000 between them: a page of 3,000 panels builds in less than twice
// the time per panel of 300.
void PanelSizes(benchmark::internal::Benchmark* family)
{
    for (const int size : { 10, 100, 300, 1000, 3000, 10000, 30000 })
        family->Arg(size);
}

// Each size with a second argument of 0 and of 1.
void TitleSizesBothEnds(benchmark::internal::Benchmark* family)
{
    for (const int end : { 0, 1 })
        for (const int size : { 10, 100, 1000, 10000, 30000 })
            family->Args({ size, end });
}

BENCHMARK(StartOnTemplate)->Apply(TitleSizesBothEnds)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(zq::bench::Iterations(5));
BENCHMARK(BuildPage)->Apply(PanelSizes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(zq::bench::Iterations(10));
BENCHMARK(OpenPages)->Apply(TitleSizes)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(zq::bench::Iterations(16));
BENCHMARK(StoreItems)->Apply(TitleSizesBothEnds)->Unit(benchmark::kMillisecond)->MinTime(0.1);

}

// The heap keeps what the runs free instead of handing it back to the system, so that every
// benchmark, first or last, measures the program's work and not the kernel's page faults.
int main(int argc, char** argv)
{
    constexpr int KeptBytes = 1 << 30;
    mallopt(M_TRIM_THRESHOLD, KeptBytes);
    mallopt(M_MMAP_THRESHOLD, KeptBytes / 2);
    return zq::bench::RunBenchmarks(argc, argv);
}

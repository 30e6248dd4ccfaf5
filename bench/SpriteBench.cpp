// Idle passes of sprite panels at the program's real size, each crowd on a 640 x 480 page of its own
// in a run of its own, so that a pass draws its own panel and nothing else.
//
// SpriteIdlePasses: a page of twenty sprites and a page of a hundred, moving, stepping frames and
// bouncing, each given the same passes of 16 ms. The figures are each pass's time as a share of a
// frame at 60 Hz ("frame_share_20", "frame_share_100"), the pixels it repaints as a share of one
// copy of the whole panel ("repaint_share_20", "repaint_share_100"), and the hundred sprites' passes
// over the twenty's ("ratio"). A pass's cost follows the pixels it repaints, and the hundred
// sprites repaint about six times the pixels of the twenty, as they meet and their rectangles
// merge: the ratio should stay within the ratio of the repaint shares.
//
// SpritePassUnderLaterPanels: the hundred sprites on a page whose template puts twenty small
// Display panels after the sprite panel, over it, against the same page without them. A pass then
// also repaints the later panels where the sprites moved beneath them; "vs_no_later_panels" is its
// time over the time of the same passes without them, and should stay within 1.15.
//
// Every iteration runs each page of a case in turn, the first of them alternating, each for the
// same passes from the page's opening, timed as one batch in the thread's processor time. The
// ratios are the medians of the iterations' ratios; the shares are means over every pass. Each
// case runs kRounds iterations, one in the test command's brief run (bench/BriefRun.h): over the
// 5 to 13 that half a second holds, "vs_no_later_panels" read from 1.08 to 1.36 on a loaded
// machine, over some 50 from 1.081 to 1.089.
#include "bench/BriefRun.h"
#include "bench/MemcpyReference.h"
#include "bench/TitleRun.h"
#include "objects/ObjectKinds.h"
#include "objects/ObjectsState.h"
#include "objects/ZQCSpritePanel.h"
#include "platform/core/kernel/Clock.h"
#include "tools/writers/SpriteWriter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kSpritePanel = 1;
// The iterations of each case, each a round of its pages in turn.
constexpr benchmark::IterationCount kRounds = 50;
// The passes of a page timed in each iteration, after the first few that load and place the
// sprites; a brief run, which only sees the cases through, runs a few of each.
int WarmPasses()
{
    return zq::bench::IsBriefRun() ? 2 : 30;
}
int TimedPasses()
{
    return zq::bench::IsBriefRun() ? 4 : 90;
}

std::vector<std::uint8_t> SpriteObjectRecord(int id, const zq::writers::SpriteSpec& sprite)
{
    zq::writers::BigEndianBytes record;
    // Id, message id, style AutoPlay, rectangle, no cursor, visible, Z Order 1, opaque, no
    // handlers, no script.
    record.Be16(zq::obj::SpriteObject.Get()).Be16(id).Be16(0).Be16(32).Be16(0).Be16(0).Be16(0).Be16(0);
    record.Be16(0).Be16(1).Be16(1).Be16(0).Be16(0).Be16(0);
    zq::writers::WriteSpriteFields(record, sprite);
    return record.Get();
}

// The sprite panel's record: count 32 x 24 sprites spread over the panel in rows, each with its own
// speed and direction.
void WriteCrowd(zq::writers::BigEndianBytes& page, int sprites)
{
    const int columns = sprites <= 20 ? 5 : 10;
    const int rows = (sprites + columns - 1) / columns;
    page.Be16(zq::panel::SpritePanel.Get()).Be16(kSpritePanel).Be16(sprites);
    for (int i = 0; i < sprites; ++i) {
        const int column = i % columns;
        const int row = i / columns;
        zq::writers::SpriteSpec sprite { .frameCount = 4, .fileName = "bird", .startX = 20 + column * (kWidth - 72) / (columns - 1),
            .startY = 20 + row * (kHeight - 64) / (rows - 1), .msPerFrame = 100, .mode = 128 | 8 | 2, .pathType = 1, .atEnd = 1,
            .atBoundary = 2, .speedX = 60 + 7 * (i % 20), .speedY = 40 - 5 * (i % 20), .loops = 0 };
        page.Bytes(SpriteObjectRecord(100 + i, sprite));
    }
    page.Be16(0).Be16(0);
}

// A page of one sprite panel filling it, with the sprites given, and after it in the template the
// later Display panels given (laid out by LaterPanels).
struct SpritePage {
    int sprites;
    int laterPanels;
};

// Twenty panels of 64 x 48 in five columns and four rows spread over the page, each of its own
// colour: the later panels of a page that has them.
std::vector<zq::writers::PanelDefinitionSpec> LaterPanels(int count)
{
    std::vector<zq::writers::PanelDefinitionSpec> panels;
    for (int i = 0; i < count; ++i) {
        const int column = i % 5;
        const int row = i / 5;
        zq::writers::PanelDefinitionSpec panel { .kind = zq::panel::Display.Get(), .id = 2 + i, .width = 64, .height = 48,
            .x = 40 + column * 128, .y = 40 + row * 112 };
        panel.colour[0] = static_cast<std::uint8_t>(40 + 10 * i);
        panel.colour[1] = static_cast<std::uint8_t>(200 - 5 * i);
        panel.colour[2] = 90;
        panels.push_back(panel);
    }
    return panels;
}

// What the passes of one page came to.
struct Passes {
    double seconds { 0 };
    double repainted { 0 };
};

// Opens the page in a run of its own and times its passes as one batch; false when the page does
// not open or lacks its sprite panel.
bool RunPasses(const SpritePage& spec, Passes& passes)
{
    zq::bench::TitleRun run("Data=C:\\data\nUncompressedDibs=1\nLogErrors=1\n");
    zq::ObjectsState objects;
    RegisterObjectKinds(zq::Kinds());
    std::filesystem::create_directories(run.GetRoot() / "data" / "page");
    for (int frame = 1; frame <= 4; ++frame)
        run.WriteFile("data/page/bird000" + std::to_string(frame) + ".dib", zq::bench::GreyRampBmp(32, 24, [frame](int, int) { return static_cast<std::uint8_t>(40 + frame); }));

    zq::writers::TemplateLibrarySpec library;
    library.startPages = { 0 };
    library.templates = { { .pageKind = zq::page::BASE_PAGE.Get(), .id = 1,
        .panels = { { .kind = zq::panel::SpritePanel.Get(), .id = kSpritePanel, .width = kWidth, .height = kHeight, .x = 0, .y = 0 } } } };
    for (const zq::writers::PanelDefinitionSpec& later : LaterPanels(spec.laterPanels))
        library.templates[0].panels.push_back(later);
    zq::writers::BigEndianBytes page;
    page.Be16(zq::page::BASE_PAGE.Get()).Be16(1).Be16(0).Be16(0).Be16(1).Be16(0).Be16(1);
    WriteCrowd(page, spec.sprites);
    page.Be16(0).Be32(0).Be16(0);
    run.WriteStore(library, { page.Get() });
    // The store's start page opens with the engine.
    auto* panel = dynamic_cast<ZQCSpritePanel*>(run.StartOnPanel(kSpritePanel));
    if (panel == nullptr)
        return false;
    for (int pass = 0; pass < WarmPasses(); ++pass) {
        plat::AdvanceClock(16);
        benchmark::DoNotOptimize(panel->Animate(1));
    }
    double repainted = 0;
    const double started = zq::bench::ThreadCpuSeconds();
    for (int pass = 0; pass < TimedPasses(); ++pass) {
        plat::AdvanceClock(16);
        benchmark::DoNotOptimize(panel->Animate(1));
        repainted += static_cast<double>(panel->GetLastPaintedArea());
    }
    passes.seconds = zq::bench::ThreadCpuSeconds() - started;
    passes.repainted = repainted;
    run.StopEngine();
    return true;
}

// Runs the two pages in turn in every iteration and sets the counters: "frame_share_" and
// "repaint_share_" with each page's suffix, and the ratio counter (the second page's time over
// the first's, the median of the iterations').
void ComparePages(benchmark::State& state, const std::array<SpritePage, 2>& pages, const std::array<const char*, 2>& suffixes, const char* ratio)
{
    std::array<double, 2> seconds {};
    std::array<double, 2> repainted {};
    std::vector<double> ratios;
    double batches = 0;
    bool secondFirst = false;
    for (auto _ : state) {
        std::array<Passes, 2> passes {};
        // The first of the two alternates, so neither always finds the caches as the other left them.
        for (const std::size_t which : { secondFirst ? 1u : 0u, secondFirst ? 0u : 1u }) {
            if (!RunPasses(pages[which], passes[which])) {
                state.SkipWithError("the sprite page did not open, or lacks its sprite panel");
                return;
            }
            seconds[which] += passes[which].seconds;
            repainted[which] += passes[which].repainted;
        }
        if (passes[0].seconds > 0)
            ratios.push_back(passes[1].seconds / passes[0].seconds);
        secondFirst = !secondFirst;
        batches += 1;
    }
    if (batches == 0)
        return;
    const double perPass = batches * TimedPasses();
    for (std::size_t which = 0; which < pages.size(); ++which) {
        state.counters[std::string("frame_share_") + suffixes[which]] = seconds[which] / perPass / kFrameSeconds;
        state.counters[std::string("repaint_share_") + suffixes[which]] = repainted[which] / perPass / (kWidth * kHeight);
    }
    state.counters[ratio] = zq::bench::Median(ratios);
}

void SpriteIdlePasses(benchmark::State& state)
{
    ComparePages(state, { SpritePage { 20, 0 }, SpritePage { 100, 0 } }, { "20", "100" }, "ratio");
}

void SpritePassUnderLaterPanels(benchmark::State& state)
{
    ComparePages(state, { SpritePage { 100, 0 }, SpritePage { 100, 20 } }, { "alone", "under" }, "vs_no_later_panels");
}

}

BENCHMARK(SpriteIdlePasses)->Unit(benchmark::kMillisecond)->Iterations(zq::bench::Iterations(kRounds));
BENCHMARK(SpritePassUnderLaterPanels)->Unit(benchmark::kMillisecond)->Iterations(zq::bench::Iterations(kRounds));
BENCHMARK_MAIN();

// Idle passes of sprite panels at the program's real size: two 640 x 480 panels on one page, one of
// twenty and one of a hundred sprites moving, stepping frames and bouncing, each given a pass in
// turn after the same 16 ms. The figures are each pass's time as a share of a frame at 60 Hz
// ("frame_share_20", "frame_share_100"), the pixels it repaints as a share of one copy of the whole
// panel ("repaint_share_20", "repaint_share_100"), and the hundred sprites' pass over the twenty's
// ("ratio"), all in the thread's processor time. The passes' means are compared, not their
// medians: a pass costs more as the sprites meet and less as they part, and the same passes run in
// every run. The ratio grows with the sprites and should stay under 5 for five times as many.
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

// The two panels: definition id and number of sprites.
struct Crowd {
    int panel;
    int sprites;
};
constexpr std::array<Crowd, 2> kCrowds { Crowd { 1, 20 }, Crowd { 2, 100 } };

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

// The panel record of count 32 x 24 sprites spread over the panel in rows, each with its own speed
// and direction.
void WriteCrowd(zq::writers::BigEndianBytes& page, const Crowd& crowd)
{
    const int columns = crowd.sprites <= 20 ? 5 : 10;
    const int rows = (crowd.sprites + columns - 1) / columns;
    page.Be16(zq::panel::SpritePanel.Get()).Be16(crowd.panel).Be16(crowd.sprites);
    for (int i = 0; i < crowd.sprites; ++i) {
        const int column = i % columns;
        const int row = i / columns;
        zq::writers::SpriteSpec sprite { .frameCount = 4, .fileName = "bird", .startX = 20 + column * (kWidth - 72) / (columns - 1),
            .startY = 20 + row * (kHeight - 64) / (rows - 1), .msPerFrame = 100, .mode = 128 | 8 | 2, .pathType = 1, .atEnd = 1,
            .atBoundary = 2, .speedX = 60 + 7 * (i % 20), .speedY = 40 - 5 * (i % 20), .loops = 0 };
        page.Bytes(SpriteObjectRecord(100 + i, sprite));
    }
    page.Be16(0).Be16(0);
}

void SpriteIdlePasses(benchmark::State& state)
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
        .panels = { { .kind = zq::panel::SpritePanel.Get(), .id = kCrowds[0].panel, .width = kWidth, .height = kHeight, .x = 0, .y = 0 },
            { .kind = zq::panel::SpritePanel.Get(), .id = kCrowds[1].panel, .width = kWidth, .height = kHeight, .x = 0, .y = 0 } } } };
    zq::writers::BigEndianBytes page;
    page.Be16(zq::page::BASE_PAGE.Get()).Be16(1).Be16(0).Be16(0).Be16(1).Be16(0).Be16(static_cast<int>(kCrowds.size()));
    for (const Crowd& crowd : kCrowds)
        WriteCrowd(page, crowd);
    page.Be16(0).Be32(0).Be16(0);
    run.WriteStore(library, { page.Get() });
    // The store's start page opens with the engine.
    std::array<ZQCSpritePanel*, kCrowds.size()> panels {};
    panels[0] = dynamic_cast<ZQCSpritePanel*>(run.StartOnPanel(kCrowds[0].panel));
    if (panels[0] != nullptr)
        panels[1] = dynamic_cast<ZQCSpritePanel*>(zq::AsPage(run.GetRunningEngine()->FindOpenPage(0))->FindPanel(kCrowds[1].panel));
    if (panels[0] == nullptr || panels[1] == nullptr) {
        state.SkipWithError("the sprite page did not open, or lacks a sprite panel");
        run.StopEngine();
        return;
    }
    std::array<double, kCrowds.size()> seconds {};
    std::array<double, kCrowds.size()> repainted {};
    double passes = 0;
    bool largerFirst = false;
    for (auto _ : state) {
        plat::AdvanceClock(16);
        // The first of the two alternates, so neither always finds the caches as the other left them.
        for (const std::size_t which : { largerFirst ? 1u : 0u, largerFirst ? 0u : 1u }) {
            const double started = zq::bench::ThreadCpuSeconds();
            benchmark::DoNotOptimize(panels[which]->Animate(1));
            seconds[which] += zq::bench::ThreadCpuSeconds() - started;
            repainted[which] += static_cast<double>(panels[which]->GetLastPaintedArea());
        }
        largerFirst = !largerFirst;
        passes += 1;
    }
    if (passes > 0) {
        const double small = seconds[0] / passes;
        const double large = seconds[1] / passes;
        state.counters["frame_share_20"] = small / kFrameSeconds;
        state.counters["frame_share_100"] = large / kFrameSeconds;
        state.counters["repaint_share_20"] = repainted[0] / passes / (kWidth * kHeight);
        state.counters["repaint_share_100"] = repainted[1] / passes / (kWidth * kHeight);
        state.counters["ratio"] = small > 0 ? large / small : 0;
    }
    run.StopEngine();
}

}

BENCHMARK(SpriteIdlePasses)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

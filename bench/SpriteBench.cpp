// One idle pass of a sprite panel at the program's real size: twenty sprites moving, stepping
// frames and bouncing on a 640 x 480 panel. The figures are the pass's time as a share of a frame
// at 60 Hz ("frame_share") and the pixels it repaints as a share of one copy of the whole panel
// ("repaint_share").
#include "bench/TitleRun.h"
#include "objects/ObjectKinds.h"
#include "objects/ObjectsState.h"
#include "objects/ZQCSpritePanel.h"
#include "platform/core/kernel/Clock.h"
#include "tools/writers/SpriteWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kSprites = 20;
constexpr int kPanel = 1;
constexpr double kFrameMicroseconds = 1e6 / 60.0;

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

void SpriteIdlePass(benchmark::State& state)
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
        .panels = { { .kind = zq::panel::SpritePanel.Get(), .id = kPanel, .width = 640, .height = 480, .x = 0, .y = 0 } } } };
    zq::writers::BigEndianBytes page;
    page.Be16(zq::page::BASE_PAGE.Get()).Be16(1).Be16(0).Be16(0).Be16(1).Be16(0).Be16(1);
    page.Be16(zq::panel::SpritePanel.Get()).Be16(kPanel).Be16(kSprites);
    for (int i = 0; i < kSprites; ++i) {
        zq::writers::SpriteSpec sprite { .frameCount = 4, .fileName = "bird", .startX = 20 + (i % 5) * 120, .startY = 20 + (i / 5) * 110,
            .msPerFrame = 100, .mode = 128 | 8 | 2, .pathType = 1, .atEnd = 1, .atBoundary = 2, .speedX = 60 + 7 * i,
            .speedY = 40 - 5 * i, .loops = 0 };
        page.Bytes(SpriteObjectRecord(100 + i, sprite));
    }
    page.Be16(0).Be16(0);
    page.Be16(0).Be32(0).Be16(0);
    run.WriteStore(library, { page.Get() });
    // The store's start page opens with the engine.
    auto* panel = dynamic_cast<ZQCSpritePanel*>(run.StartOnPanel(kPanel));
    if (panel == nullptr) {
        state.SkipWithError("the sprite page did not open, or has no sprite panel");
        run.StopEngine();
        return;
    }
    double repainted = 0;
    double passes = 0;
    std::chrono::duration<double, std::micro> spent {};
    for (auto _ : state) {
        plat::AdvanceClock(16);
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(panel->Animate(1));
        spent += std::chrono::steady_clock::now() - start;
        repainted += static_cast<double>(panel->GetLastPaintedArea());
        passes += 1;
    }
    if (passes > 0) {
        state.counters["frame_share"] = spent.count() / passes / kFrameMicroseconds;
        state.counters["repaint_share"] = repainted / passes / (640.0 * 480.0);
    }
    run.StopEngine();
}

}

BENCHMARK(SpriteIdlePass)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

// The page transitions on a 640 x 460 panel on the real clock: each effect's drawing steps a second
// as a share of a 60 Hz display ("vs_60hz"; above 1 draws steps faster than the display shows
// them), its time ("effect_ms"; the slides keep to their 750 ms) and the share of a processor it
// keeps busy for that time ("cpu_share"; its pauses sleep), and one pass of the dissolve's shift
// register over the area against a memcpy of it ("vs_memcpy").
#include "bench/BriefRun.h"
#include "bench/MemcpyReference.h"
#include "bench/TitleRun.h"
#include "graphics/DrawBackend.h"
#include "graphics/Palettes.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "graphics/ZQCWindowSlate.h"
#include "pages/PageTransitions.h"
#include "pages/ZQCPage.h"
#include "platform/core/kernel/Clock.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 460;
constexpr double kDisplayHz = 60.0;

// A slate of the panel's window that counts the copies the effect makes onto it.
class CountingSlate : public ZQCWindowSlate {
public:
    using ZQCWindowSlate::ZQCWindowSlate;
    ZQCBool CopyFromOffscreenSlate(ZQCSlate* source, const ZQCRect& from, const ZQCRect& to, ZQCBool transparent) override
    {
        ++m_Copies;
        return ZQCWindowSlate::CopyFromOffscreenSlate(source, from, to, transparent);
    }
    int m_Copies { 0 };
};

// The image of the new picture (twice as wide or high for a slide), filled with a pattern.
std::unique_ptr<ZQCOffscreenSlate> Picture(std::int32_t code)
{
    const bool slide = zq::IsSlideCode(code);
    const bool vertical = code == zq::transition::SlideUp || code == zq::transition::SlideDown;
    const int width = slide && !vertical ? 2 * kWidth : kWidth;
    const int height = slide && vertical ? 2 * kHeight : kHeight;
    auto image = std::make_unique<ZQCOffscreenSlate>(width, -height);
    BITMAPINFOHEADER header {};
    auto* bits = static_cast<BYTE*>(GetDibSectionBits(image->GetBitmap(), &header));
    const std::int64_t stride = DibStride(header);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits[y * stride + x] = static_cast<BYTE>(10 + (x + 3 * y) % 236);
    return image;
}

// The steps of a palette fade through the colour and back on this screen, counted as the effect
// takes them.
int FadeSteps(HWND window, COLORREF colour)
{
    HDC dc = GetDC(window);
    HPALETTE animated = CreateAnimatablePalette(dc, nullptr, 10, 236);
    HPALETTE back = CreateAnimatablePalette(dc, nullptr, 10, 236);
    int steps = 0;
    while (FadePaletteTowards(animated, nullptr, colour, 5, 2))
        ++steps;
    while (FadePaletteTowards(animated, back, 0, 5, 1))
        ++steps;
    DeleteObject(animated);
    DeleteObject(back);
    ReleaseDC(window, dc);
    return steps;
}

void Transition(benchmark::State& state)
{
    const auto code = static_cast<std::int32_t>(state.range(0));
    zq::bench::TitleRun run("LogErrors=1\n");
    zq::writers::TemplateLibrarySpec library;
    library.startPages = { 0 };
    library.templates = { { .pageKind = zq::page::BASE_PAGE.Get(), .id = 1,
        .panels = { { .kind = zq::panel::Display.Get(), .id = 1, .width = kWidth, .height = kHeight, .x = 0, .y = 0 } } } };
    zq::writers::BigEndianBytes page;
    page.Be16(zq::page::BASE_PAGE.Get()).Be16(1).Be16(0).Be16(0).Be16(0).Be16(0).Be16(1);
    page.Be16(zq::panel::Display.Get()).Be16(1).Be16(0).Be16(0).Be16(0);
    page.Be16(0).Be32(0).Be16(0);
    run.WriteStore(library, { page.Get() });
    if (!run.StartEngine() || (run.GetRunningEngine()->FindOpenPage(0) == nullptr && !run.OpenPage(0))) {
        state.SkipWithError("the page did not open");
        run.StopEngine();
        return;
    }
    auto* window = static_cast<ZQCPage*>(run.GetRunningEngine()->FindOpenPage(0));
    ZQCPanel* panel = window != nullptr ? window->FindPanel(1) : nullptr;
    if (panel == nullptr) {
        state.SkipWithError("no panel");
        run.StopEngine();
        return;
    }
    // The window shows, so the scroll of the push finds its pixels on the screen.
    ShowWindow(window->GetHwnd(), SW_SHOW);
    plat::SelectClock(plat::ClockKind::Real);
    const int fadeSteps = code == zq::transition::FadeWhite || code == zq::transition::FadeBlack
        ? FadeSteps(window->GetHwnd(), code == zq::transition::FadeWhite ? RGB(255, 255, 255) : RGB(0, 0, 0))
        : 0;
    const ZQCRect rect(0, 0, kWidth, kHeight);
    double steps = 0;
    std::chrono::duration<double> spent {};
    double busy = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<ZQCOffscreenSlate> image = Picture(code);
        CountingSlate slate(window->GetHwnd(), 0, 0);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = zq::bench::ThreadCpuSeconds();
        benchmark::DoNotOptimize(panel->PlayTransition(&slate, rect, image.get(), code, 0));
        busy += zq::bench::ThreadCpuSeconds() - cpuStart;
        spent += std::chrono::steady_clock::now() - start;
        // The final copy is not a step; the close-in fills 24 bands before its zoom.
        steps += fadeSteps > 0 ? fadeSteps : slate.m_Copies - 1 + (code == zq::transition::CloseIn ? 24 : 0);
    }
    const double seconds = spent.count();
    if (seconds > 0 && state.iterations() > 0) {
        state.counters["vs_60hz"] = steps / seconds / kDisplayHz;
        state.counters["effect_ms"] = seconds * 1000.0 / static_cast<double>(state.iterations());
        state.counters["cpu_share"] = busy / seconds;
    }
    run.StopEngine();
}

// One whole pass of the dissolve's register over a 640 x 460 area, every byte copied once, beside
// a memcpy of the area.
void DissolvePass(benchmark::State& state)
{
    constexpr std::uint32_t area = kWidth * kHeight;
    std::vector<BYTE> source(area, 7);
    std::vector<BYTE> destination(area, 0);
    std::vector<BYTE> copy(area, 0);
    const std::uint32_t mask = DissolveTapMask(HighestBitIndex(kWidth + 1) + HighestBitIndex(kHeight + 1));
    zq::bench::MeasureAgainst(
        state, "vs_memcpy",
        [&] {
            std::memcpy(copy.data(), source.data(), area);
            benchmark::DoNotOptimize(copy.data());
        },
        [&] { benchmark::DoNotOptimize(DissolvePixels(source.data(), destination.data(), area, 1, mask, area)); });
}

}

BENCHMARK(Transition)
    ->ArgName("code")
    ->DenseRange(1, 16)
    ->Arg(19)
    ->Iterations(zq::bench::Iterations(3))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(DissolvePass)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

// A one-pixel scroll of the looping sprite panel at the program's real size: a 640 x 400 view over
// a 1280 x 400 panorama with the seam in the middle of the view, so every scroll paints both sides
// of it. The figure "vs_bitblt" is one scroll's time over one full-screen BitBlt's (640 x 480 from
// a memory DC onto the screen) in the same run, both the medians of the thread's processor time
// over batches of runs taking turns (bench/MemcpyReference.h); the scrolls go on and back by a
// pixel in turn.
#include "bench/MemcpyReference.h"
#include "bench/ScreenBlit.h"
#include "bench/TitleRun.h"
#include "objects/ObjectKinds.h"
#include "objects/ObjectsState.h"
#include "objects/ZQCScrollingLoopingSpritePanel.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <functional>

namespace {

constexpr int kPanel = 1;
constexpr int kContentWidth = 1280;
constexpr int kViewWidth = 640;
constexpr int kHeight = 400;

void PanoramaOnePixelScrollAcrossTheSeam(benchmark::State& state)
{
    zq::bench::TitleRun run("Data=C:\\data\nUncompressedDibs=1\nLogErrors=1\n");
    zq::ObjectsState objects;
    RegisterObjectKinds(zq::Kinds());
    std::filesystem::create_directories(run.GetRoot() / "data" / "page");
    // The store's only name, "page", is the page's folder and the panorama's picture.
    run.WriteFile("data/page/page.dib", zq::bench::GreyRampBmp(kContentWidth, kHeight, [](int x, int) { return static_cast<std::uint8_t>(10 + x % 230); }));

    zq::writers::TemplateLibrarySpec library;
    library.startPages = { 0 };
    library.templates = { { .pageKind = zq::page::BASE_PAGE.Get(), .id = 1,
        .panels = { { .kind = zq::panel::ScrollingLoopingSpritePanel.Get(), .id = kPanel, .width = kViewWidth, .height = kHeight, .x = 0, .y = 0 } } } };
    zq::writers::BigEndianBytes page;
    page.Be16(zq::page::BASE_PAGE.Get()).Be16(1).Be16(0).Be16(0).Be16(1).Be16(0).Be16(1);
    page.Be16(zq::panel::ScrollingLoopingSpritePanel.Get()).Be16(kPanel).Be16(1);
    // The panorama: a Bitmap of id 1 (a rectangle its picture replaces, no cursor, visible, Z Order
    // 0, opaque, no handlers or script) showing the store's first name.
    page.Be16(zq::obj::Bitmap.Get()).Be16(1).Be16(0).Be16(0).Be16(0).Be16(0).Be16(1).Be16(1);
    page.Be16(0).Bool(true).Be16(0).Bool(false).Be16(0).Be16(0).Be16(1);
    page.Be16(0).Be16(0);
    page.Be16(0).Be32(0).Be16(0);
    run.WriteStore(library, { page.Get() });
    auto* panel = dynamic_cast<ZQCScrollingLoopingSpritePanel*>(run.StartOnPanel(kPanel));
    if (panel == nullptr || !panel->CanScroll()) {
        state.SkipWithError("no looping panel that scrolls");
        run.StopEngine();
        return;
    }
    // The seam at the view's middle; the scrolls go on and back by a pixel so it stays there.
    panel->ScrollTo(kContentWidth - kViewWidth, 0, false);
    panel->ScrollRight(ZQCScrollingSpritePanel::ByDistance, kViewWidth / 2);
    bool rightwards = true;
    zq::bench::ScreenBlit blit(zq::bench::ScreenBlit::Source::ScreenCompatible);
    zq::bench::MeasureAgainst(state, "vs_bitblt", std::ref(blit), [&] {
        if (rightwards)
            panel->ScrollRight(ZQCScrollingSpritePanel::OnePixel, 0);
        else
            panel->ScrollLeft(ZQCScrollingSpritePanel::OnePixel, 0);
        rightwards = !rightwards;
    });
    run.StopEngine();
}

}

BENCHMARK(PanoramaOnePixelScrollAcrossTheSeam)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

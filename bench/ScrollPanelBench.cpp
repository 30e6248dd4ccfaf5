// A one-pixel scroll of a 640 x 480 scrolling panel showing a 1280 x 960 picture: the panel moves
// its view and repaints itself whole through an off-screen image. The "vs_bitblt" counter is the
// scroll's median CPU time over that of one full-screen BitBlt from a memory DC onto the screen,
// each timed over batches of runs, the two taking turns (bench/MemcpyReference.h).
#include "bench/MemcpyReference.h"
#include "bench/ScreenBlit.h"
#include "bench/ScrollBackAndForth.h"
#include "bench/TitleRun.h"
#include "objects/ObjectKinds.h"
#include "objects/ObjectsState.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCScrollingPanel.h"
#include "tools/writers/PictureWriters.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

constexpr int kPanel = 1;
constexpr int kViewWidth = 640, kViewHeight = 480;
constexpr int kContentWidth = 1280, kContentHeight = 960;

// An 8-bit BMP of diagonal bands, so that every row of the view changes as it scrolls; its colour
// table is a grey ramp.
std::vector<std::uint8_t> BandedPicture()
{
    zq::writers::Bytes dib(40 + 1024 + static_cast<std::size_t>(kContentWidth) * kContentHeight, 0);
    const auto put32 = [&dib](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            dib[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    put32(0, 40);
    put32(4, kContentWidth);
    put32(8, kContentHeight);
    dib[12] = 1;
    dib[14] = 8;
    put32(32, 256);
    for (std::size_t i = 0; i < 256; ++i)
        dib[40 + i * 4] = dib[41 + i * 4] = dib[42 + i * 4] = static_cast<std::uint8_t>(i);
    std::uint8_t* pixels = dib.data() + 40 + 1024;
    for (int y = 0; y < kContentHeight; ++y)
        for (int x = 0; x < kContentWidth; ++x)
            pixels[static_cast<std::size_t>(y) * kContentWidth + x] = static_cast<std::uint8_t>(10 + (x + y) / 16 % 200);
    return zq::writers::BmpFile(dib);
}

// The page: the scrolling panel at the window's origin, holding one bitmap of the picture, which
// the store's one name ("page") names as it names the page's folder.
std::vector<std::uint8_t> ScrollingPage()
{
    zq::writers::BigEndianBytes page;
    page.Be16(zq::page::BASE_PAGE.Get()).Be16(1).Be16(0).Be16(0).Be16(1).Be16(0).Be16(1);
    page.Be16(zq::panel::ScrollingPanel.Get()).Be16(kPanel).Be16(1);
    // Id, message id, style, a rectangle the picture replaces, no cursor, visible, Z Order 0,
    // opaque, no handlers, no script; the picture's name.
    page.Be16(zq::obj::Bitmap.Get()).Be16(1).Be16(0).Be16(0).Be16(0).Be16(0).Be16(0).Be16(0);
    page.Be16(0).Be16(1).Be16(0).Be16(0).Be16(0).Be16(0).Be16(1);
    page.Be16(0).Be16(0);
    page.Be16(0).Be32(0).Be16(0);
    return page.Get();
}

void OnePixelScroll(benchmark::State& state)
{
    zq::bench::TitleRun run("Data=C:\\data\nUncompressedDibs=1\nLogErrors=1\n");
    zq::ObjectsState objects;
    RegisterObjectKinds(zq::Kinds());
    std::filesystem::create_directories(run.GetRoot() / "data" / "page");
    run.WriteFile("data/page/page.dib", BandedPicture());
    zq::writers::TemplateLibrarySpec library;
    library.startPages = { 0 };
    library.templates = { { .pageKind = zq::page::BASE_PAGE.Get(), .id = 1,
        .panels = { { .kind = zq::panel::ScrollingPanel.Get(), .id = kPanel, .width = kViewWidth, .height = kViewHeight } } } };
    run.WriteStore(library, { ScrollingPage() });
    if (!run.StartEngine() || (run.GetRunningEngine()->FindOpenPage(0) == nullptr && !run.OpenPage(0))) {
        state.SkipWithError("the scrolling page did not open");
        run.StopEngine();
        return;
    }
    auto* window = static_cast<ZQCPage*>(run.GetRunningEngine()->FindOpenPage(0));
    auto* panel = window != nullptr ? dynamic_cast<ZQCScrollingPanel*>(window->FindPanel(kPanel)) : nullptr;
    if (panel == nullptr || !panel->CanScroll()) {
        state.SkipWithError("no scrolling panel with a content larger than its view");
        run.StopEngine();
        return;
    }

    // The scrolls go right to the content's end and back left, a pixel a run.
    zq::bench::ScreenBlit blit(zq::bench::ScreenBlit::Source::Section);
    zq::bench::ScrollBackAndForth scroll(*panel, ZQCScrollingPanel::kByPixel, kContentWidth - kViewWidth);
    zq::bench::MeasureAgainst(state, "vs_bitblt", std::ref(blit), std::ref(scroll));

    // The objects' state goes before the run: the page and its bitmap go first.
    run.StopEngine();
}

// The yardstick against itself, one or two BitBlts a run: its ratio reads the number of BitBlts
// when the method is sound, and a cost the measurement itself adds to every run shows as less.
void BitBltAgainstItself(benchmark::State& state)
{
    const auto blits = static_cast<int>(state.range(0));
    const zq::bench::TitleRun run;
    zq::bench::ScreenBlit blit(zq::bench::ScreenBlit::Source::Section);
    zq::bench::MeasureAgainst(state, "vs_bitblt", std::ref(blit), [&] {
        for (int i = 0; i < blits; ++i)
            blit();
    });
}

}

BENCHMARK(OnePixelScroll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BitBltAgainstItself)->ArgName("blits")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

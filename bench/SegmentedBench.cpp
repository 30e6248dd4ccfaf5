// Scrolling a 640 x 480 scrolling panel by one view over a segmented panorama of RLE8 segments
// (1920 x 480, segments 128 wide in one row): the segmented bitmap reads and decodes the newly
// visible segments into its view slate and the panel repaints. "vs_rle8_bmp" is the scroll's
// median CPU time over that of decoding the same 640 x 480 area from an RLE8 BMP with the picture
// loader, each timed over batches of runs in turn (bench/MemcpyReference.h); "frame_share" is the
// scroll's median CPU time as a share of a 60 Hz frame.
#include "bench/MemcpyReference.h"
#include "bench/ScrollBackAndForth.h"
#include "bench/TitleRun.h"
#include "graphics/Dib.h"
#include "objects/ObjectKinds.h"
#include "objects/ObjectsState.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCScrollingPanel.h"
#include "platform/win32/Gdi.h"
#include "tools/writers/SegmentedWriter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

constexpr int kPanel = 1;
constexpr int kViewWidth = 640, kViewHeight = 480;
constexpr int kContentWidth = 1920;

// Bands and a pattern, so that the RLE8 data mixes runs and absolute stretches.
zq::writers::Bytes PanoramaPixels(int width, int height)
{
    zq::writers::Bytes pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * width + x]
                = static_cast<std::uint8_t>(10 + ((y / 9 + x / 17) % 3 == 0 ? (x * 7 + y * 3) % 200 : (y / 5 * 11 + x / 23 * 5) % 200));
    return pixels;
}

zq::writers::Bytes GreyTable()
{
    zq::writers::Bytes table;
    for (int i = 0; i < 256; ++i)
        table.insert(table.end(), { static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), 0 });
    return table;
}

// A packed RLE8 DIB of the picture's first view.
zq::writers::Bytes ViewRle8Dib(const zq::writers::Bytes& panorama)
{
    zq::writers::Bytes view;
    for (int y = 0; y < kViewHeight; ++y) {
        const auto row = panorama.begin() + static_cast<std::ptrdiff_t>(y) * kContentWidth;
        view.insert(view.end(), row, row + kViewWidth);
    }
    const zq::writers::Bytes data = zq::writers::Rle8Rows(view, kViewWidth, kViewHeight);
    zq::writers::Bytes dib(40, 0);
    const auto put32 = [&dib](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            dib[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    put32(0, 40);
    put32(4, kViewWidth);
    put32(8, kViewHeight);
    dib[12] = 1;
    dib[14] = 8;
    put32(16, BI_RLE8);
    put32(20, static_cast<std::uint32_t>(data.size()));
    const zq::writers::Bytes table = GreyTable();
    dib.insert(dib.end(), table.begin(), table.end());
    dib.insert(dib.end(), data.begin(), data.end());
    return dib;
}

// The page: the scrolling panel at the window's origin, holding one segmented bitmap of the file
// the store's one name ("page") names, as it names the page's folder.
std::vector<std::uint8_t> SegmentedPage()
{
    zq::writers::BigEndianBytes page;
    page.Be16(zq::page::BASE_PAGE.Get()).Be16(1).Be16(0).Be16(0).Be16(1).Be16(0).Be16(1);
    page.Be16(zq::panel::ScrollingPanel.Get()).Be16(kPanel).Be16(1);
    page.Be16(zq::obj::SegmentedBitmap.Get()).Be16(1).Be16(0).Be16(0).Be16(0).Be16(0).Be16(0).Be16(0);
    page.Be16(0).Be16(1).Be16(0).Be16(0).Be16(0).Be16(0).Be16(1);
    page.Be16(0).Be16(0);
    page.Be16(0).Be32(0).Be16(0);
    return page.Get();
}

void ScrollByOneView(benchmark::State& state)
{
    zq::bench::TitleRun run("Data=C:\\data\nUncompressedDibs=1\nLogErrors=1\n");
    zq::ObjectsState objects;
    RegisterObjectKinds(zq::Kinds());
    std::filesystem::create_directories(run.GetRoot() / "data" / "page");
    zq::writers::SegmentedSpec spec;
    spec.width = kContentWidth;
    spec.height = kViewHeight;
    spec.pixels = PanoramaPixels(kContentWidth, kViewHeight);
    spec.colours = GreyTable();
    spec.segmentWidth = 128;
    spec.segmentHeight = kViewHeight;
    spec.layout = 3;
    spec.rle8 = true;
    run.WriteFile("data/page/page.sbm", zq::writers::SegmentedFile(spec));
    zq::writers::TemplateLibrarySpec library;
    library.startPages = { 0 };
    library.templates = { { .pageKind = zq::page::BASE_PAGE.Get(), .id = 1,
        .panels = { { .kind = zq::panel::ScrollingPanel.Get(), .id = kPanel, .width = kViewWidth, .height = kViewHeight } } } };
    run.WriteStore(library, { SegmentedPage() });
    if (!run.StartEngine() || (run.GetRunningEngine()->FindOpenPage(0) == nullptr && !run.OpenPage(0))) {
        state.SkipWithError("the segmented page did not open");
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

    const zq::writers::Bytes dib = ViewRle8Dib(spec.pixels);
    const HPALETTE palette = GetCurrentPalette();
    // The yardstick's run frees the section it decodes into, as a picture's load and release do.
    const auto decode = [&] {
        const ZQCDibBitmap decoded = DibToDibSection(dib.data(), palette, nullptr, dib.size() - 40 - 1024);
        benchmark::DoNotOptimize(decoded.m_Bits);
        DeleteObject(decoded.m_Bitmap);
    };
    // The scrolls go a view at a time to the panorama's end and back.
    zq::bench::ScrollBackAndForth scroll(*panel, ZQCScrollingPanel::kByView, kContentWidth - kViewWidth);
    const double scrollSeconds = zq::bench::MeasureAgainst(state, "vs_rle8_bmp", decode, std::ref(scroll));
    state.counters["frame_share"] = scrollSeconds * 60.0;
    run.StopEngine();
}

}

BENCHMARK(ScrollByOneView)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

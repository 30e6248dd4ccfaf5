// A one-pixel scroll of the looping sprite panel at the program's real size: a 640 x 400 view over
// a 1280 x 400 panorama with the seam in the middle of the view, so every scroll paints both sides
// of it. The figure "vs_bitblt" is one scroll's time over one full-screen BitBlt's (640 x 480 from
// a memory DC onto the screen) in the same run.
#include "bench/TitleRun.h"
#include "objects/ObjectKinds.h"
#include "objects/ObjectsState.h"
#include "objects/ZQCScrollingLoopingSpritePanel.h"
#include "pages/ZQCPage.h"
#include "platform/win32/Gdi.h"
#include "tools/writers/PictureWriters.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

constexpr int kPanel = 1;
constexpr int kContentWidth = 1280;
constexpr int kViewWidth = 640;
constexpr int kHeight = 400;
constexpr int kBlits = 200;

// An 8-bit bottom-up BMP whose columns step through the palette, with a grey-ramp colour table.
std::vector<std::uint8_t> PanoramaBmp()
{
    const int stride = (kContentWidth + 3) / 4 * 4;
    zq::writers::Bytes dib(40 + 1024 + static_cast<std::size_t>(stride * kHeight), 0);
    const auto put32 = [&dib](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            dib[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    put32(0, 40);
    put32(4, kContentWidth);
    put32(8, kHeight);
    dib[12] = 1;
    dib[14] = 8;
    put32(32, 256);
    for (int i = 0; i < 256; ++i)
        dib[40 + static_cast<std::size_t>(i) * 4] = dib[41 + static_cast<std::size_t>(i) * 4] = dib[42 + static_cast<std::size_t>(i) * 4]
            = static_cast<std::uint8_t>(i);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kContentWidth; ++x)
            dib[40 + 1024 + static_cast<std::size_t>(y * stride + x)] = static_cast<std::uint8_t>(10 + x % 230);
    return zq::writers::BmpFile(dib);
}

// The mean time of one full-screen BitBlt from a memory DC onto the screen, in microseconds.
double FullScreenBlitMicroseconds()
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP picture = CreateCompatibleBitmap(screen, 640, 480);
    HGDIOBJ old = SelectObject(memory, picture);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBlits; ++i)
        BitBlt(screen, 0, 0, 640, 480, memory, 0, 0, SRCCOPY);
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    SelectObject(memory, old);
    DeleteObject(picture);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return spent.count() / kBlits;
}

void PanoramaOnePixelScrollAcrossTheSeam(benchmark::State& state)
{
    zq::bench::TitleRun run("Data=C:\\data\nUncompressedDibs=1\nLogErrors=1\n");
    zq::ObjectsState objects;
    RegisterObjectKinds(zq::Kinds());
    std::filesystem::create_directories(run.GetRoot() / "data" / "page");
    // The store's only name, "page", is the page's folder and the panorama's picture.
    run.WriteFile("data/page/page.dib", PanoramaBmp());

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
    if (!run.StartEngine() || (run.GetRunningEngine()->FindOpenPage(0) == nullptr && !run.OpenPage(0))) {
        state.SkipWithError("the panorama page did not open");
        run.StopEngine();
        return;
    }
    auto* window = static_cast<ZQCPage*>(run.GetRunningEngine()->FindOpenPage(0));
    auto* panel = window != nullptr ? dynamic_cast<ZQCScrollingLoopingSpritePanel*>(window->FindPanel(kPanel)) : nullptr;
    if (panel == nullptr || !panel->CanScroll()) {
        state.SkipWithError("no looping panel that scrolls");
        run.StopEngine();
        return;
    }
    // The seam at the view's middle; the scrolls go on and back by a pixel so it stays there.
    panel->ScrollTo(kContentWidth - kViewWidth, 0, false);
    panel->ScrollRight(ZQCScrollingSpritePanel::ByDistance, kViewWidth / 2);
    bool on = true;
    double scrolls = 0;
    std::chrono::duration<double, std::micro> spent {};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (on)
            panel->ScrollRight(ZQCScrollingSpritePanel::OnePixel, 0);
        else
            panel->ScrollLeft(ZQCScrollingSpritePanel::OnePixel, 0);
        spent += std::chrono::steady_clock::now() - start;
        on = !on;
        scrolls += 1;
    }
    if (scrolls > 0)
        state.counters["vs_bitblt"] = spent.count() / scrolls / FullScreenBlitMicroseconds();
    run.StopEngine();
}

}

BENCHMARK(PanoramaOnePixelScrollAcrossTheSeam)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

// Full-screen blits at 640 x 480, 8 bits a pixel, each beside a memcpy of the same bytes: BitBlt
// from a memory DC onto the screen, StretchDIBits at 1:1 from bottom-up and top-down DIBs into
// sections with the DIB's own colours, of both row orders, and SetDIBitsToDevice from a bottom-up
// DIB. The "vs_memcpy" counter is the
// blit's time over memcpy's (bench/MemcpyReference.h); the goal is at most 1.5. Blocks that are not
// the screen's width (639 pixels, an odd width, moved sideways, cut by the screen's right edge)
// go beside one memcpy a row of the same pixels between the same places, "vs_memcpy_rows", with
// the same goal.
#include "bench/MemcpyReference.h"
#include "platform/core/layer/Platform.h"
#include "platform/core/layer/Screen.h"
#include "platform/win32/Gdi.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int Width = zq::bench::ScreenWidth;
constexpr int Height = zq::bench::ScreenHeight;
using zq::bench::MeasureAgainstMemcpy;

// A running headless layer for the length of one benchmark.
struct Layer {
    Layer()
    {
        plat::Options options;
        options.backend = "headless";
        options.clock = plat::ClockKind::Virtual;
        m_Started = plat::Initialise(options);
    }
    ~Layer() { plat::Shutdown(); }
    bool m_Started;
};

// A 640 x 480 8-bit DIB with a grey colour table, rows filled with a pattern.
struct ScreenDib {
    std::vector<unsigned char> info;
    std::vector<BYTE> bits;
    ScreenDib(int height)
        : info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD))
        , bits(static_cast<std::size_t>(Width) * Height)
    {
        BITMAPINFOHEADER header {};
        header.biSize = sizeof header;
        header.biWidth = Width;
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = 8;
        header.biCompression = BI_RGB;
        std::memcpy(info.data(), &header, sizeof header);
        for (int i = 0; i < 256; ++i) {
            const RGBQUAD q { static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0 };
            std::memcpy(info.data() + sizeof header + i * 4, &q, 4);
        }
        for (std::size_t i = 0; i < bits.size(); ++i)
            bits[i] = static_cast<BYTE>(i * 7);
    }
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

// The yardstick against itself, one or two copies of the screen a run: its ratio reads the number
// of copies when the method is sound, and a cost the measurement itself adds to every run shows as
// less.
void FullScreenMemcpy(benchmark::State& state)
{
    const auto copies = static_cast<int>(state.range(0));
    zq::bench::ScreenBuffer from(1);
    zq::bench::ScreenBuffer to;
    MeasureAgainstMemcpy(state, [&] {
        for (int i = 0; i < copies; ++i) {
            std::memcpy(to.Data(), from.Data(), zq::bench::ScreenBytes);
            benchmark::DoNotOptimize(to.Data());
        }
    });
}

// A top-down section of the screen's size holding the pattern, selected into a memory DC, and
// the screen's DC: the two ends of a BitBlt onto the screen.
struct SectionAndScreen {
    SectionAndScreen()
    {
        const ScreenDib dib(-Height);
        void* bits = nullptr;
        section = CreateDIBSection(nullptr, dib.Info(), DIB_RGB_COLORS, &bits, nullptr, 0);
        std::memcpy(bits, dib.bits.data(), dib.bits.size());
        memory = CreateCompatibleDC(nullptr);
        old = SelectObject(memory, section);
        screen = GetDC(nullptr);
    }
    ~SectionAndScreen()
    {
        ReleaseDC(nullptr, screen);
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(section);
    }
    HBITMAP section;
    HDC memory;
    HGDIOBJ old;
    HDC screen;
};

void FullScreenBitBlt(benchmark::State& state)
{
    Layer layer;
    if (!layer.m_Started) {
        state.SkipWithError("the layer did not start");
        return;
    }
    const SectionAndScreen ends;
    MeasureAgainstMemcpy(state, [&] { BitBlt(ends.screen, 0, 0, Width, Height, ends.memory, 0, 0, SRCCOPY); });
}

// A block of the given width of the section, from one column onto another of the screen, drawn by
// BitBlt; the screen's right edge cuts a block that reaches past it.
void BlockBitBlt(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int toX = static_cast<int>(state.range(1));
    const int fromX = static_cast<int>(state.range(2));
    Layer layer;
    if (!layer.m_Started) {
        state.SkipWithError("the layer did not start");
        return;
    }
    const SectionAndScreen ends;
    // The pixels that land: the block cut where it leaves either bitmap.
    const auto landing = static_cast<std::size_t>(std::min({ width, Width - toX, Width - fromX }));
    zq::bench::ScreenBuffer from(1);
    zq::bench::ScreenBuffer to;
    zq::bench::MeasureAgainst(
        state, "vs_memcpy_rows",
        [&] {
            for (std::size_t y = 0; y < static_cast<std::size_t>(Height); ++y)
                std::memcpy(to.Data() + y * Width + toX, from.Data() + y * Width + fromX, landing);
            benchmark::DoNotOptimize(to.Data());
        },
        [&] { BitBlt(ends.screen, toX, 0, width, Height, ends.memory, fromX, 0, SRCCOPY); });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(landing) * Height);
}

// Draws a picture of the given row order (stored pictures are bottom-up) 1:1 into a section of the
// given row order whose colours are the DIB's own, with draw(memory DC, DIB), beside memcpy.
template<typename Draw>
void DrawIntoSection(benchmark::State& state, int dibHeight, int sectionHeight, Draw draw)
{
    Layer layer;
    if (!layer.m_Started) {
        state.SkipWithError("the layer did not start");
        return;
    }
    ScreenDib dib(dibHeight);
    ScreenDib target(sectionHeight);
    HBITMAP section = CreateDIBSection(nullptr, target.Info(), DIB_RGB_COLORS, nullptr, nullptr, 0);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, section);
    MeasureAgainstMemcpy(state, [&] { draw(memory, dib); });
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(section);
}

void StretchWhole(HDC memory, const ScreenDib& dib)
{
    StretchDIBits(memory, 0, 0, Width, Height, 0, 0, Width, Height, dib.bits.data(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
}

void FullScreenStretchDIBits(benchmark::State& state)
{
    DrawIntoSection(state, Height, Height, StretchWhole);
}

// Rows that run opposite ways in the two bitmaps are copied row by row.
void FullScreenStretchDIBitsIntoTopDown(benchmark::State& state)
{
    DrawIntoSection(state, Height, -Height, StretchWhole);
}

void FullScreenStretchDIBitsTopDownIntoBottomUp(benchmark::State& state)
{
    DrawIntoSection(state, -Height, Height, StretchWhole);
}

void FullScreenStretchDIBitsTopDownIntoTopDown(benchmark::State& state)
{
    DrawIntoSection(state, -Height, -Height, StretchWhole);
}

void FullScreenSetDIBitsToDevice(benchmark::State& state)
{
    DrawIntoSection(state, Height, Height, [](HDC memory, const ScreenDib& dib) {
        SetDIBitsToDevice(memory, 0, 0, Width, Height, 0, 0, 0, Height, dib.bits.data(), dib.Info(), DIB_RGB_COLORS);
    });
}
}

BENCHMARK(FullScreenMemcpy)->ArgName("copies")->Arg(1)->Arg(2);
BENCHMARK(FullScreenBitBlt);
// Width, destination column, source column.
BENCHMARK(BlockBitBlt)
    ->ArgNames({ "width", "to_x", "from_x" })
    ->Args({ 639, 0, 0 })
    ->Args({ 639, 1, 0 })
    ->Args({ 639, 0, 1 })
    ->Args({ 333, 17, 5 })
    ->Args({ 101, 3, 300 })
    ->Args({ 640, 1, 0 });
BENCHMARK(FullScreenStretchDIBits);
BENCHMARK(FullScreenStretchDIBitsIntoTopDown);
BENCHMARK(FullScreenStretchDIBitsTopDownIntoBottomUp);
BENCHMARK(FullScreenStretchDIBitsTopDownIntoTopDown);
BENCHMARK(FullScreenSetDIBitsToDevice);
BENCHMARK_MAIN();
